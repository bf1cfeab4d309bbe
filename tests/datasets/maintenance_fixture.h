#pragma once
// A small data set for the maintenance tests: two products with their sub-products, bases,
// colorants and cans, and readers for what the tables hold afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/table_set_ex.h"
#include "recording_progress.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"

namespace dataset_test {

constexpr const char* kDataDir = "C:\\GDATA\\01\\";

// Products 1 "Interior" (P1: sub-products 1 "Matt" in S1, 2 "Silk" in S2) and 2 "Facade" (P2:
// sub-product 1 "Smooth" in S1); bases, colorants and cans 1 and 2. Returns the products table,
// for more rows.
inline testing_support::TableBuilder& AddProductsAndOwners(testing_support::DatasetBuilder& data) {
    testing_support::TableBuilder& products = data.Table(Y_PRODUCTS);
    products.Row({{"ID", 1}, {"CODE", "INT"}, {"DESCR", "Interior"}, {"PATH", "P1"}})
        .Row({{"ID", 2}, {"CODE", "FAC"}, {"DESCR", "Facade"}, {"PATH", "P2"}});
    data.ProductTable(Y_SUBPRODS, "P1")
        .Row({{"ID", 1}, {"DESCR", "Matt"}, {"PATH", "S1"}})
        .Row({{"ID", 2}, {"DESCR", "Silk"}, {"PATH", "S2"}});
    data.ProductTable(Y_SUBPRODS, "P2").Row({{"ID", 1}, {"DESCR", "Smooth"}, {"PATH", "S1"}});
    for (ZOSPEC owner : {Y_BASES, Y_CNTS, Y_CANS}) data.Table(owner).Row({{"ID", 1}}).Row({{"ID", 2}});
    return products;
}

// The values of `field` (without blanks around them) in the records of the table in `dir`, in
// record order; deleted records (there should be none after a pack) as "deleted".
inline std::vector<std::string> Values(const std::string& dir, ZOSPEC spec, const char* field) {
    Wdbase db;
    db.SetFiles(ZoGetFileInfo(spec));
    db.SetPath(dir.c_str());
    std::vector<std::string> values;
    if (!db.Open()) return {"<no table>"};
    for (db.Top(); !db.Eof(); db.Next()) {
        std::string value = db.Read(field, 1, 1);
        value.erase(0, value.find_first_not_of(' '));
        values.push_back(db.Deleted() ? "deleted" : value);
    }
    db.Close();
    return values;
}

inline std::vector<ProgressMessage> OpeningAndClosing() {
    std::vector<ProgressMessage> all = kOpening;
    all.insert(all.end(), kClosing.begin(), kClosing.end());
    return all;
}

}  // namespace dataset_test
