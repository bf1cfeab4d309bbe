#pragma once
// The products of a data set and the sub-products of each, by id: what a record's PROD_KEY and
// SUBP_KEY may refer to.
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "dictionary/table_set_ex.h"

class ProductTree {
  public:
    // Reads the products table and each product's sub-product table, then closes them. nullopt
    // when the products table is missing or cannot be opened, or a product's sub-product table
    // is there but cannot be opened.
    static std::optional<ProductTree> Read(CZotableEx& tables);

    bool HasProducts() const { return !subproducts_.empty(); }
    // Whether any product has a sub-product table.
    bool HasSubproductTables() const { return has_subproduct_tables_; }
    // Whether product `productId` exists and holds sub-product `subproductId`.
    bool Holds(int32_t productId, int32_t subproductId) const;
    // The reference of a record that may be limited to a product or sub-product: valid for
    // PROD_KEY 0, for an existing product with SUBP_KEY 0 or one of its sub-products, and for
    // any keys when the data set has no products.
    bool IsValidReference(int32_t prodKey, int32_t subpKey) const;

  private:
    std::map<int32_t, std::set<int32_t>> subproducts_;
    bool has_subproduct_tables_ = false;
};
