#pragma once
// Walks over the products of a data set and the sub-products of each, with the table set
// standing on them, so that tables of the product and sub-product levels open in their
// directories. Every record counts, deleted ones too, as everywhere a record may still be
// recalled.
#include <functional>

#include "datasets/table_opening.h"

// With Y_PRODUCTS open: stands on each product in record order and calls `visit`. Tables of the
// product and sub-product levels are closed before each move and at the end.
void ForEachProduct(CZotableEx& tables, const std::function<void(Wdbase& product)>& visit);

// With the table set standing on a product: opens its sub-product table and stands on each
// sub-product in record order, calling `visit`; sub-product level tables are closed before each
// move, and the sub-product table at the end. kMissing when the product has no sub-product table
// (or no directory), kFailed when it cannot be opened; nothing is visited then.
TableOpening ForEachSubProduct(CZotableEx& tables, const std::function<void(Wdbase& subproduct)>& visit);
