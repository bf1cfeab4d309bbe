/*
 * Tests the updates that drop records referring to bases, colorants, products, sub-products, cans
 * or formulas that the data set no longer holds. Each test writes a data set under kDataDir with
 * DatasetBuilder, runs one update through the fixture's Run, and reads columns back with Values to
 * see which records survived, in record order. The updates return 1 when they ran, 0 when a table
 * they need is missing, and -1 when given no tables. The progress messages recorded across a test
 * are checked against the shared opening and closing sequences.
 */
#include "datasets/reference_updates.h"

#include <gtest/gtest.h>

#include "maintenance_fixture.h"
#include "platform/file_system.h"

namespace {

using dataset_test::kDataDir;
using dataset_test::Values;
using testing_support::DatasetBuilder;
using Strings = std::vector<std::string>;

class ReferenceUpdateTest : public ::testing::Test {
  protected:
    // Builds a new CZotableEx on kDataDir for every call, so each update opens whatever the
    // earlier steps of the test left on disk; progress_ is shared, so messages pile up across
    // calls within one test.
    int Run(int (*update)(CZotableEx*, platform::ProgressSink*)) {
        CZotableEx tables;
        tables.SetDataDir(kDataDir);
        return update(&tables, &progress_);
    }

    testing_support::ScopedWorkstation ws_;
    // Collects every progress message of the test, for comparison with OpeningAndClosing or
    // kClosing.
    dataset_test::RecordingProgress progress_;
};

// Worked trace: of the seven live rows, rows 1, 3, 6 and 7 stay, which gives IDs 1,2,1,1, PROD_KEY
// 0,1,2,0 and SUBP_KEY 0,2,0,5. A PROD_KEY of 0 passes whatever its SUBP_KEY is, and a SUBP_KEY of
// 0 passes for any product that exists.
TEST_F(ReferenceUpdateTest, BaseHueKeepsRecordsOfExistingBasesInExistingProducts) {
    DatasetBuilder data(kDataDir);
    dataset_test::AddProductsAndOwners(data);
    data.Table(Y_BAS_HUE)
        .Row({{"ID", 1}, {"PROD_KEY", 0}, {"SUBP_KEY", 0}})  // stays
        .Row({{"ID", 3}, {"PROD_KEY", 0}, {"SUBP_KEY", 0}})  // its base was removed
        .Row({{"ID", 2}, {"PROD_KEY", 1}, {"SUBP_KEY", 2}})  // stays: Silk of Interior
        .Row({{"ID", 2}, {"PROD_KEY", 2}, {"SUBP_KEY", 2}})  // Facade has no sub-product 2
        .Row({{"ID", 2}, {"PROD_KEY", 7}, {"SUBP_KEY", 0}})  // no product 7
        .Row({{"ID", 1}, {"PROD_KEY", 2}, {"SUBP_KEY", 0}})  // stays: the whole Facade product
        .Row({{"ID", 1}, {"PROD_KEY", 0}, {"SUBP_KEY", 5}})  // stays: no product, any sub-product
        .DeletedRow({{"ID", 1}});                            // already deleted: packed away
    ASSERT_TRUE(data.Write());

    // Returns 1 because every table the update needs is present.
    EXPECT_EQ(Run(Zo_UpdateBasesHue), 1);
    EXPECT_EQ(Values(kDataDir, Y_BAS_HUE, "ID"), (Strings{"1", "2", "1", "1"}));
    EXPECT_EQ(Values(kDataDir, Y_BAS_HUE, "PROD_KEY"), (Strings{"0", "1", "2", "0"}));
    EXPECT_EQ(Values(kDataDir, Y_BAS_HUE, "SUBP_KEY"), (Strings{"0", "2", "0", "5"}));
    EXPECT_EQ(progress_.messages, dataset_test::OpeningAndClosing());
}

// Updates that share a function, such as colorimetry for both blend and k/s tables, are listed
// once per table. That way each table they clean is checked against its own owner field.
TEST_F(ReferenceUpdateTest, EachUpdateCleansItsOwnTablesByTheirOwnerField) {
    struct Case {
        const char* name;
        int (*update)(CZotableEx*, platform::ProgressSink*);
        ZOSPEC cleaned;
        const char* ownerField;
        // Blend tables keep -1, a blend of no owner, while tables owned through ID drop it like
        // the unknown owner 5.
        Strings remaining;  // owner values left, in record order
    } cases[] = {
        {"bases hue", Zo_UpdateBasesHue, Y_BAS_HUE, "ID", {"1"}},
        {"bases blend", Zo_UpdateBasesColorimetry, Y_BAS_BLND, "PTR_ID", {"1", "-1"}},
        {"bases k/s", Zo_UpdateBasesColorimetry, Y_BAS_KS, "ID", {"1"}},
        {"colorants hue", Zo_UpdateCntsHue, Y_CNT_HUE, "ID", {"1"}},
        {"colorants blend", Zo_UpdateCntsColorimetry, Y_CNT_BLND, "PTR_ID", {"1", "-1"}},
        {"colorants k/s", Zo_UpdateCntsColorimetry, Y_CNT_KS, "ID", {"1"}},
        {"colorant force factors", Zo_UpdateForceFactors, Y_CNT_FF, "ID", {"1"}},
        {"base force factors", Zo_UpdateForceFactors, Y_BAS_FF, "ID", {"1"}},
    };
    // Each case builds its whole data set again under its own ScopedWorkstation, so one case's
    // deletions cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScopedWorkstation ws;
        // Owners: base 1 and colorant 1 only. Every cleaned table refers to 1, 5 and -1.
        DatasetBuilder data(kDataDir);
        data.Table(Y_PRODUCTS);
        data.Table(Y_BASES).Row({{"ID", 1}});
        data.Table(Y_CNTS).Row({{"ID", 1}});
        // Every case's table is filled, not only the one under test, so the loop further down can
        // prove the update left the other tables at their three rows.
        for (const Case& other : cases) {
            auto& table = data.Table(other.cleaned);
            for (int owner : {1, 5, -1}) {
                // For tables owned through ID, the owner goes into ID. For PTR_ID tables, ID is
                // fixed at 9 and PTR_ID carries the owner, so only the owner field decides.
                table.Row(
                    {{"ID", std::string(other.ownerField) == "ID" ? owner : 9}, {other.ownerField, owner}});
            }
        }
        ASSERT_TRUE(data.Write());
        EXPECT_EQ(Run(c.update), 1);
        EXPECT_EQ(Values(kDataDir, c.cleaned, c.ownerField), c.remaining);
        // The tables of other updates are left alone.
        for (const Case& other : cases) {
            // Compares function pointers, so a case also skips every table cleaned by the same
            // function, for example both colorant tables of Zo_UpdateCntsColorimetry.
            if (other.update != c.update) {
                EXPECT_EQ(Values(kDataDir, other.cleaned, other.ownerField).size(), 3u) << other.name;
            }
        }
    }
}

// A missing table makes an update return 0 and change nothing, instead of treating the missing
// table as an empty owner list.
TEST_F(ReferenceUpdateTest, MissingTablesChangeNothing) {
    DatasetBuilder data(kDataDir);
    data.Table(Y_PRODUCTS);
    data.Table(Y_BAS_HUE).Row({{"ID", 1}}).Row({{"ID", 2}});
    data.Table(Y_BAS_BLND).Row({{"ID", 1}, {"PTR_ID", 1}});
    ASSERT_TRUE(data.Write());

    // No base table: the hue records are not judged against an empty list.
    EXPECT_EQ(Run(Zo_UpdateBasesHue), 0);
    EXPECT_EQ(Values(kDataDir, Y_BAS_HUE, "ID"), (Strings{"1", "2"}));
    // No BAS_KS: the blend table is not cleaned either.
    DatasetBuilder bases(kDataDir);
    bases.Table(Y_BASES);
    ASSERT_TRUE(bases.Write());
    EXPECT_EQ(Run(Zo_UpdateBasesColorimetry), 0);
    EXPECT_EQ(Values(kDataDir, Y_BAS_BLND, "ID"), (Strings{"1"}));
    // No products table.
    ASSERT_TRUE(platform::DeleteFile(std::string(kDataDir) + "PRODUCTS.DBF"));
    EXPECT_EQ(Run(Zo_UpdateBasesHue), 0);
    EXPECT_EQ(Values(kDataDir, Y_BAS_HUE, "ID"), (Strings{"1", "2"}));
    // No hue table.
    EXPECT_EQ(Run(Zo_UpdateCntsHue), 0);
    // The progress still closes.
    EXPECT_EQ(
        std::vector<dataset_test::ProgressMessage>(progress_.messages.end() - 3, progress_.messages.end()),
        dataset_test::kClosing);

    // A null table set is refused with -1 by every update, before any progress is reported.
    for (auto update : {Zo_UpdateBarcodes, Zo_UpdateBasesColorimetry, Zo_UpdateBasesHue,
                        Zo_UpdateCntsColorimetry, Zo_UpdateCntsHue, Zo_UpdateForceFactors}) {
        EXPECT_EQ(update(nullptr, &progress_), -1);
    }
}

// An empty owner table is not a missing one, so it removes every record it owns and the update
// returns 1. An empty product table, by contrast, lets every PROD_KEY through, even 4 and 8.
TEST_F(ReferenceUpdateTest, AnEmptyOwnerTableEmptiesItsTablesButBlendsOfNoOwnerStay) {
    DatasetBuilder data(kDataDir);
    data.Table(Y_PRODUCTS);  // empty: every product reference passes
    data.Table(Y_BASES);
    data.Table(Y_BAS_HUE).Row({{"ID", 1}, {"PROD_KEY", 4}}).Row({{"ID", 2}});
    // The second blend has PTR_ID -1 and so survives; its PROD_KEY 8 also passes, because the
    // product table is empty.
    data.Table(Y_BAS_BLND).Row({{"ID", 1}, {"PTR_ID", 1}}).Row({{"ID", 2}, {"PTR_ID", -1}, {"PROD_KEY", 8}});
    data.Table(Y_BAS_KS).Row({{"ID", 1}});
    ASSERT_TRUE(data.Write());
    EXPECT_EQ(Run(Zo_UpdateBasesHue), 1);
    EXPECT_EQ(Values(kDataDir, Y_BAS_HUE, "ID"), Strings{});
    EXPECT_EQ(Run(Zo_UpdateBasesColorimetry), 1);
    EXPECT_EQ(Values(kDataDir, Y_BAS_BLND, "ID"), (Strings{"2"}));
    EXPECT_EQ(Values(kDataDir, Y_BAS_KS, "ID"), Strings{});
}

// Shares one data set of nine barcodes. Each code names a product, a sub-product, a base, a can
// and a formula, and each is built to fail exactly one of these references or none.
class BarcodeUpdateTest : public ReferenceUpdateTest {
  protected:
    void SetUp() override {
        DatasetBuilder data(kDataDir);
        dataset_test::AddProductsAndOwners(data);
        // Matt's formulas are 10 and 12 and live in the sub-product's own table. Silk gets no
        // formula table at all.
        data.SubProductTable(Y_FRM, "P1", "S1").Row({{"ID", 10}}).Row({{"ID", 12}});
        data.ProductTable(Y_FRM, "P2").Row({{"ID", 20}});  // Smooth reads its product's formulas
        data.Table(Y_TBLCODE)
            .Row({{"ID", 1}, {"PROD_ID", 1}, {"SUBP_ID", 1}, {"BASE_ID", 1}, {"CAN_ID", 2}, {"FRM_ID", 10}})
            .Row({{"ID", 2}, {"PROD_ID", 1}, {"SUBP_ID", 1}, {"BASE_ID", 1}, {"CAN_ID", 1}, {"FRM_ID", 11}})
            .Row({{"ID", 3}, {"PROD_ID", 1}, {"SUBP_ID", 1}, {"BASE_ID", 3}, {"CAN_ID", 1}, {"FRM_ID", 10}})
            .Row({{"ID", 4}, {"PROD_ID", 1}, {"SUBP_ID", 1}, {"BASE_ID", 1}, {"CAN_ID", 3}, {"FRM_ID", 10}})
            .Row({{"ID", 5}, {"PROD_ID", 3}, {"SUBP_ID", 1}, {"BASE_ID", 1}, {"CAN_ID", 1}, {"FRM_ID", 10}})
            .Row({{"ID", 6}, {"PROD_ID", 1}, {"SUBP_ID", 2}, {"BASE_ID", 1}, {"CAN_ID", 1}, {"FRM_ID", 10}})
            .Row({{"ID", 7}, {"PROD_ID", 2}, {"SUBP_ID", 1}, {"BASE_ID", 2}, {"CAN_ID", 1}, {"FRM_ID", 20}})
            .Row({{"ID", 8}, {"PROD_ID", 2}, {"SUBP_ID", 1}, {"BASE_ID", 2}, {"CAN_ID", 1}, {"FRM_ID", 10}})
            .Row({{"ID", 9}, {"PROD_ID", 1}, {"SUBP_ID", 1}, {"BASE_ID", 2}, {"CAN_ID", 1}, {"FRM_ID", 12}});
        ASSERT_TRUE(data.Write());
    }
};

// Codes 1, 7 and 9 stay. Code 7 uses Facade's product-level formula 20, and code 9 uses base 2
// with Matt's formula 12.
TEST_F(BarcodeUpdateTest, CodesStayWhileTheirBaseCanAndFormulaExist) {
    EXPECT_EQ(Run(Zo_UpdateBarcodes), 1);
    // 2: formula 11 is not in Matt; 3: no base 3; 4: no can 3; 5: no product 3; 6: Silk has no
    // formula table; 8: formula 10 is not Facade's.
    EXPECT_EQ(Values(kDataDir, Y_TBLCODE, "ID"), (Strings{"1", "7", "9"}));
    EXPECT_EQ(progress_.messages, dataset_test::OpeningAndClosing());
}

TEST_F(BarcodeUpdateTest, ACodeWhoseFormulaWasRemovedGoes) {
    DatasetBuilder data(kDataDir);
    // Rewrites only Matt's formula table on top of SetUp's data, so code 1, which used formula 10,
    // now goes, and 7 and 9 stay.
    data.SubProductTable(Y_FRM, "P1", "S1").Row({{"ID", 12}});  // formula 10 removed
    ASSERT_TRUE(data.Write());
    EXPECT_EQ(Run(Zo_UpdateBarcodes), 1);
    EXPECT_EQ(Values(kDataDir, Y_TBLCODE, "ID"), (Strings{"7", "9"}));
}

// A missing CANS table is the one case that returns -1. Missing sub-product or barcode tables
// return 0 and leave all nine codes.
TEST_F(BarcodeUpdateTest, MissingTablesChangeNothing) {
    ASSERT_TRUE(platform::DeleteFile(std::string(kDataDir) + "CANS.DBF"));
    EXPECT_EQ(Run(Zo_UpdateBarcodes), -1);
    DatasetBuilder cans(kDataDir);
    cans.Table(Y_CANS).Row({{"ID", 1}});
    ASSERT_TRUE(cans.Write());
    // With no sub-product tables left, no code can be judged, so the barcode table stays at nine
    // rows.
    for (const char* sub : {"P1\\SUBPRODS.DBF", "P2\\SUBPRODS.DBF"})
        ASSERT_TRUE(platform::DeleteFile(std::string(kDataDir) + sub));
    EXPECT_EQ(Run(Zo_UpdateBarcodes), 0);
    EXPECT_EQ(Values(kDataDir, Y_TBLCODE, "ID").size(), 9u);
    ASSERT_TRUE(platform::DeleteFile(std::string(kDataDir) + "TBLCODE.DBF"));
    EXPECT_EQ(Run(Zo_UpdateBarcodes), 0);
}

}  // namespace
