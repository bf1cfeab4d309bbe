#pragma once
// The cards that remove one record of a parent data set from a child, together with what hangs
// on the record elsewhere: a product's or sub-product's directory and per-product records, the
// formulas, masks, rulers and colour data of a colorant, base or can.
#include <cstdint>
#include <string>
#include <vector>

#include "tables/catalogue.h"

// Reads record `recordId` of `spec` in the data set in `parentDir` as it stands at the level of
// the product and sub-product given (a product is read at the data set's level, a sub-product
// at its product's), and appends its cards to `cards`: its own "DELETE  =" card first, then the
// others. False, with nothing appended, when the record is not there, one of its texts cannot be
// written into a filter, or `spec` is a table whose records get no cards.
bool MakeChildDeleteCards(const std::string& parentDir, ZOSPEC spec, int32_t recordId, int32_t productId,
                          int32_t subproductId, std::vector<std::string>& cards);
