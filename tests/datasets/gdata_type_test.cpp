/*
 * Checks how Zo_GetGDataType ranks a directory by the tables DatasetBuilder writes into it. The
 * ranks are none, colorants, settings and complete, reached by CNTS, then PARAM, then PRODUCTS,
 * each counting only when the tables before it are present. With checks on, a products table of
 * only ID, CODE and DESCR stops at settings, and a colorants table of those fields gives none.
 * With checks off, both tables still give complete. An empty or blank directory stands for
 * "c:\gdata\".
 */
#include "datasets/gdata_type.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/dataset_builder.h"

namespace {

using testing_support::DatasetBuilder;
using testing_support::FieldDef;

TEST(GDataTypeTest, ClassifiesByTheMarkTablesPresent) {
    testing_support::ScopedWorkstation ws;
    const std::vector<FieldDef> productsWithoutPath = {
        {"ID", 'C', 5, 0}, {"CODE", 'C', 16, 0}, {"DESCR", 'C', 40, 0}};
    const std::vector<FieldDef> cntsWithoutSpecW = {
        {"ID", 'C', 5, 0}, {"CODE", 'C', 16, 0}, {"DESCR", 'C', 40, 0}};
    struct Case {
        const char* dir;
        std::vector<ZOSPEC> tables;
        const std::vector<FieldDef>* products;  // null: the default fields
        const std::vector<FieldDef>* cnts;
        YTABLE_GDATATYPE withChecks;
        YTABLE_GDATATYPE withoutChecks;
    } cases[] = {
        {"C:\\T\\EMPTY\\", {}, nullptr, nullptr, ZO_GDATATYPE_NONE, ZO_GDATATYPE_NONE},
        {"C:\\T\\CNTS\\", {Y_CNTS}, nullptr, nullptr, ZO_GDATATYPE_COLORANTS, ZO_GDATATYPE_COLORANTS},
        {"C:\\T\\PARAM\\", {Y_CNTS, Y_PARAM}, nullptr, nullptr, ZO_GDATATYPE_SETTINGS, ZO_GDATATYPE_SETTINGS},
        {"C:\\T\\ALL\\",
         {Y_CNTS, Y_PARAM, Y_PRODUCTS},
         nullptr,
         nullptr,
         ZO_GDATATYPE_COMPLETE,
         ZO_GDATATYPE_COMPLETE},
        // Each table counts only after the ones before it.
        {"C:\\T\\NOCNTS\\", {Y_PARAM, Y_PRODUCTS}, nullptr, nullptr, ZO_GDATATYPE_NONE, ZO_GDATATYPE_NONE},
        {"C:\\T\\NOPARAM\\",
         {Y_CNTS, Y_PRODUCTS},
         nullptr,
         nullptr,
         ZO_GDATATYPE_COLORANTS,
         ZO_GDATATYPE_COLORANTS},
        {"C:\\T\\NOPATH\\",
         {Y_CNTS, Y_PARAM, Y_PRODUCTS},
         &productsWithoutPath,
         nullptr,
         ZO_GDATATYPE_SETTINGS,
         ZO_GDATATYPE_COMPLETE},
        {"C:\\T\\NOSPECW\\",
         {Y_CNTS, Y_PARAM, Y_PRODUCTS},
         nullptr,
         &cntsWithoutSpecW,
         ZO_GDATATYPE_NONE,
         ZO_GDATATYPE_COMPLETE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        // Each case gets its own directory, so the tables of one case never reach another.
        ASSERT_TRUE(platform::MakeDirectories(c.dir));
        DatasetBuilder data(c.dir);
        for (ZOSPEC spec : c.tables) {
            auto& table = data.Table(spec);
            // Only the products and colorants tables can be given other fields; every other table
            // keeps the builder's default fields.
            if (spec == Y_PRODUCTS && c.products != nullptr) table.Fields(*c.products);
            if (spec == Y_CNTS && c.cnts != nullptr) table.Fields(*c.cnts);
        }
        ASSERT_TRUE(data.Write());
        EXPECT_EQ(Zo_GetGDataType(c.dir, true), c.withChecks);
        EXPECT_EQ(Zo_GetGDataType(c.dir, false), c.withoutChecks);
    }
    // The directory is trimmed and given its trailing backslash.
    EXPECT_EQ(Zo_GetGDataType("  C:\\T\\ALL  ", true), ZO_GDATATYPE_COMPLETE);
}

TEST(GDataTypeTest, AnEmptyDirectoryIsTheDefaultDataRoot) {
    testing_support::ScopedWorkstation ws;
    // Before any table is written, the default root ranks as none.
    EXPECT_EQ(Zo_GetGDataType("", false), ZO_GDATATYPE_NONE);
    DatasetBuilder data("c:\\gdata\\");
    data.Table(Y_CNTS);
    data.Table(Y_PARAM);
    ASSERT_TRUE(data.Write());
    // A blank directory is trimmed to empty and so reads the default root, where colorants and
    // settings give settings.
    EXPECT_EQ(Zo_GetGDataType("   ", true), ZO_GDATATYPE_SETTINGS);
}

}  // namespace
