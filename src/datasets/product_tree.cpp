/*
 * Builds a map from each product id to the set of its sub-product ids by walking the products
 * table and each product's sub-product table. Holds and IsValidReference then check keys against
 * this map.
 */
#include "datasets/product_tree.h"

#include "datasets/product_walk.h"

std::optional<ProductTree> ProductTree::Read(CZotableEx& tables) {
    if (OpenTable(tables, Y_PRODUCTS) != TableOpening::kOpened) return std::nullopt;
    ProductTree tree;
    bool readable = true;
    ForEachProduct(tables, [&](Wdbase& product) {
        // Indexing creates the product's entry even when it has no sub-product table, so such
        // products still count for HasProducts. A repeated product id merges its sub-products.
        std::set<int32_t>& ids = tree.subproducts_[product.ReadLong("ID")];
        const TableOpening opening =
            ForEachSubProduct(tables, [&ids](Wdbase& subproduct) { ids.insert(subproduct.ReadLong("ID")); });
        tree.has_subproduct_tables_ = tree.has_subproduct_tables_ || opening == TableOpening::kOpened;
        readable = readable && opening != TableOpening::kFailed;
    });
    tables.Handle(Y_PRODUCTS)->Close();
    if (!readable) return std::nullopt;
    return tree;
}

bool ProductTree::Holds(int32_t productId, int32_t subproductId) const {
    const auto product = subproducts_.find(productId);
    return product != subproducts_.end() && product->second.count(subproductId) != 0;
}

bool ProductTree::IsValidReference(int32_t prodKey, int32_t subpKey) const {
    // With no products nothing can be checked, and PROD_KEY 0 means no limit. For example, keys
    // (5, 0) pass when product 5 exists, and (5, 7) pass only when 7 is one of its sub-products.
    if (!HasProducts() || prodKey == 0) return true;
    const auto product = subproducts_.find(prodKey);
    return product != subproducts_.end() && (subpKey == 0 || product->second.count(subpKey) != 0);
}
