/*
 * Checks the free catalogue queries against the sample data set that SampleTest writes to kDir and
 * registers in DATACTL. Covered are turning product and sub-product ids into directories, checking
 * a catalogue id and its hidden flag, reading the default product pair, spotting sub-products that
 * share a directory, and the colorant module count. Several tests first change the data through
 * CZotableEx or the file system and then expect the queries to see the change. That works because
 * the fixture writes the data set afresh before each test.
 */
#include "dictionary/data_set_queries.h"

#include <gtest/gtest.h>

#include "dictionary/table_set_ex.h"
#include "dictionary_fixture.h"
#include "platform/file_system.h"
#include "registry/datactl.h"

namespace {

using QueriesTest = dictionary_test::SampleTest;

TEST_F(QueriesTest, ProductAndSubproductDirectories) {
    // One directory lookup; path is what the call must leave behind, on failure as well as on
    // success.
    struct Case {
        int32_t product, subproduct;
        bool ok;
        std::string path;
    } cases[] = {
        {0, 0, true, kDir},
        {1, 0, true, std::string(kDir) + "INTERIOR\\"},
        {1, 2, true, std::string(kDir) + "INTERIOR\\SILK\\"},
        {2, 1, true, std::string(kDir) + "FACADE\\SMOOTH\\"},
        {1, 9, false, std::string(kDir) + "INTERIOR\\"},
        {9, 1, false, kDir},
    };
    // An unknown sub-product (1/9) fails but still leaves the product directory, while an unknown
    // product (9/1) leaves only the root, so a failing call fills path as far as it resolved.
    for (const Case& c : cases) {
        // The seed shows that every call overwrites path, even one that fails.
        std::string path = "stale";
        EXPECT_EQ(Zo_GetPathFromLevelIDs(kDir, c.product, c.subproduct, path), c.ok)
            << c.product << "/" << c.subproduct;
        EXPECT_EQ(path, c.path);
    }
}

TEST_F(QueriesTest, CatalogueCheckAndHiddenDataSets) {
    std::string path, descr;
    int hidden = -1;
    // A registered, visible id answers 1 and fills all three outputs from its DATACTL record.
    EXPECT_EQ(Zo_CheckCatalogueId(summary_.data_id, &path, &descr, &hidden), 1);
    EXPECT_EQ(path, kDir);
    EXPECT_EQ(descr, "Sample tinting data");
    EXPECT_EQ(hidden, 0);
    // Id 0 is refused while DATACTL is present; the next test shows what it means once the table
    // is gone.
    EXPECT_EQ(Zo_CheckCatalogueId(0, &path, &descr, &hidden), 0);  // DATACTL exists
    EXPECT_EQ(Zo_CheckCatalogueId(4242, &path, &descr, &hidden), 0);
    EXPECT_EQ(Zo_IsAnHiddenGdata(summary_.data_id), 0);
    EXPECT_EQ(Zo_IsThereAnHiddenGdata(), 0);

    // FRM_HIDDEN is written into the sample's own parameter table, and the queries below expect to
    // pick it up without any other step.
    CZotableEx tables;
    tables.SetDataDir(kDir);
    ASSERT_TRUE(tables.SetParam("FRM_HIDDEN", "1", ""));
    EXPECT_EQ(Zo_IsAnHiddenGdata(summary_.data_id), 1);
    EXPECT_TRUE(NEZO_IsAnHiddenGdata(summary_.data_id));
    EXPECT_EQ(Zo_IsThereAnHiddenGdata(), 1);
    // A hidden data set fails the check, yet hidden is set to 1 and path and description are still
    // filled.
    EXPECT_EQ(Zo_CheckCatalogueId(summary_.data_id, &path, &descr, &hidden), 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(path, kDir);  // filled all the same
    EXPECT_EQ(descr, "Sample tinting data");

    // Only the value "1" counts as hidden; "2" answers 0 like no setting at all.
    ASSERT_TRUE(tables.SetParam("FRM_HIDDEN", "2", ""));
    EXPECT_EQ(Zo_IsAnHiddenGdata(summary_.data_id), 0);
    EXPECT_EQ(Zo_IsAnHiddenGdata(4242), 0);
}

TEST_F(QueriesTest, WithoutDataControlTableIdZeroIsTheDefaultRoot) {
    // Removes the registry table from the workstation's local directory, so the queries below run
    // without DATACTL.
    ASSERT_TRUE(platform::DeleteFile("C:\\LOCAL\\DATACTL.DBF"));
    std::string path = "stale", descr = "stale";
    int hidden = -1;
    // Without DATACTL, id 0 answers 1 with the default root, an empty description and hidden 0,
    // overwriting the stale seeds.
    EXPECT_EQ(Zo_CheckCatalogueId(0, &path, &descr, &hidden), 1);
    EXPECT_EQ(path, "c:\\gdata\\");
    EXPECT_EQ(descr, "");
    EXPECT_EQ(hidden, 0);
    // The description and hidden outputs may be null; a registered id still fails because there is
    // no table to find it in.
    EXPECT_EQ(Zo_CheckCatalogueId(summary_.data_id, &path, nullptr, nullptr), 0);
    EXPECT_EQ(Zo_IsThereAnHiddenGdata(), 0);
}

TEST_F(QueriesTest, DefaultProductAndSubproduct) {
    int32_t product = -1, subproduct = -1;
    EXPECT_EQ(Zo_GetDefaultPrdSpdIds(summary_.data_id, &product, &subproduct), 1);
    EXPECT_EQ(product, 1);
    EXPECT_EQ(subproduct, 1);
    // A null sub-product pointer makes the call answer 0.
    EXPECT_EQ(Zo_GetDefaultPrdSpdIds(summary_.data_id, &product, nullptr), 0);
    // An unknown id answers 0 and resets both outputs to 0, overwriting the values from the call
    // above.
    EXPECT_EQ(Zo_GetDefaultPrdSpdIds(4242, &product, &subproduct), 0);
    EXPECT_EQ(product, 0);
    EXPECT_EQ(subproduct, 0);
}

TEST_F(QueriesTest, SubproductsSharingADirectoryAreAliases) {
    EXPECT_FALSE(Zo_IsAnAlias(kDir, 1, 1, true));
    CZotableEx tables;
    // Positions the tables on product 1 and appends sub-product 3 with the directory name that, as
    // the checks below expect, sub-product 1 already uses.
    ASSERT_TRUE(tables.AlignTable(kDir, 1, 0));
    Wdbase* subprods = tables.Handle(Y_SUBPRODS);
    ASSERT_TRUE(tables.Open(subprods));
    ASSERT_TRUE(subprods->AppendBlank());
    subprods->WriteLong("ID", 3);
    subprods->WriteString("PATH", "matt");
    ASSERT_TRUE(subprods->Flush());
    tables.CloseAll();

    // Once two sub-products share a directory, both answer true; sub-product 2 keeps its own and 9
    // does not exist.
    EXPECT_TRUE(Zo_IsAnAlias(kDir, 1, 1, true));
    EXPECT_TRUE(Zo_IsAnAlias(kDir, 1, 3, true));
    EXPECT_FALSE(Zo_IsAnAlias(kDir, 1, 2, true));
    EXPECT_FALSE(Zo_IsAnAlias(kDir, 1, 9, true));  // no such sub-product

    // Positions on sub-product 3 and deletes its record.
    ASSERT_TRUE(tables.AlignTable(kDir, 1, 3));
    ASSERT_TRUE(subprods->Delete());
    tables.CloseAll();
    // After the delete, the last argument decides the answer: with true sub-product 1 is alone
    // again, with false it still counts as an alias.
    EXPECT_FALSE(Zo_IsAnAlias(kDir, 1, 1, true));
    EXPECT_TRUE(Zo_IsAnAlias(kDir, 1, 1, false));
}

TEST_F(QueriesTest, ColorantModulesAddToTheCallersBaseCount) {
    CZotableEx tables;
    tables.SetDataDir(kDir);
    int a = 99, b = 5;
    // The first counter is replaced (99 becomes 11), while the second is raised by one (5 becomes
    // 6).
    EXPECT_TRUE(Zo_CheckBasesModules(tables, &a, &b));
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 6);
    // The call leaves the colorant table closed.
    EXPECT_FALSE(tables.Handle(Y_CNTS)->IsOpen());
    // Both counters may be null.
    EXPECT_TRUE(Zo_CheckBasesModules(tables, nullptr, nullptr));

    CZotableEx empty;
    empty.SetDataDir("C:\\GDATA\\NONE\\");
    a = 3;
    // A directory without tables fails and sets the first counter to 0.
    EXPECT_FALSE(Zo_CheckBasesModules(empty, &a, &b));
    EXPECT_EQ(a, 0);
}

}  // namespace
