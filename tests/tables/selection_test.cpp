// Selection by id with product and sub-product overrides, walking ids, and the lookups built on
// them.
#include <gtest/gtest.h>

#include "tables/table_set.h"
#include "tables_fixture.h"

namespace tables_test {
namespace {

// Fixture with product 2 (which has unit fields), product 3 (bare) and colorant id 5 stored four
// ways, so that Select has overrides to choose from.
class SelectionTest : public TablesTest {
  protected:
    void SetUp() override {
        data_.Table(Y_PRODUCTS)
            .Row({{"ID", 2},
                  {"PATH", "P2"},
                  {"UNIT", 0.5},
                  {"FRACTION", 4.0},
                  {"WEIGHTMODE", true},
                  {"UNIT_NAME", "oz"}})
            .Row({{"ID", 3}, {"PATH", "P3"}});
        data_.ProductTable(Y_SUBPRODS, "P2")
            .Row({{"ID", 4}, {"PATH", "S4"}})
            .Row({{"ID", 5}, {"PATH", "S5"}});
        data_.ProductTable(Y_SUBPRODS, "P3").Row({{"ID", 4}, {"PATH", "S4"}});
        // Colorant 5: general, for product 2, for product 2 / sub-product 4 (CODE tells which).
        // Colorant 7 exists only for product 3; colorant 9 only in general.
        data_.Table(Y_CNTS)
            .Row({{"ID", 5}, {"CODE", "P2S4"}, {"PROD_KEY", 2}, {"SUBP_KEY", 4}, {"SPEC_W", 1.5}})
            .Row({{"ID", 9}, {"CODE", "GEN9"}, {"SPEC_W", 0.9}})
            .Row({{"ID", 5}, {"CODE", "P2"}, {"PROD_KEY", 2}, {"SPEC_W", 1.2}})
            .Row({{"ID", 5}, {"CODE", "GEN"}, {"SPEC_W", 1.0}})
            .Row({{"ID", 7}, {"CODE", "P3"}, {"PROD_KEY", 3}})
            .Row({{"ID", 5}, {"CODE", "BAD"}, {"PROD_KEY", -1}});
        // NOM_Q values that are not whole numbers let the tests tell CanSize's integer result from
        // DblCanSize's double.
        data_.Table(Y_CANS)
            .Row({{"ID", 1}, {"NOM_Q", 1.0}})
            .Row({{"ID", 2}, {"NOM_Q", 2.5}})
            .Row({{"ID", 3}, {"NOM_Q", 0.75}});
        // The single formula points at can 2, which FrmCanSize resolves to 2.5.
        data_.Table(Y_FRM).Row({{"ID", 1}, {"CAN_ID", 2}});
        // Written with no rows, so the bases tests can check how an empty table behaves.
        data_.Table(Y_BASES);
        Build();
        colorants_ = OpenTable(Y_CNTS);
    }

    std::string Code() { return colorants_->Read("CODE", 1, 1); }

    Wdbase* colorants_ = nullptr;
};

TEST_F(SelectionTest, OverridesRankSubProductOverProductOverGeneral) {
    struct Case {
        int32_t product;
        int32_t subproduct;
        const char* code;
    };
    // Traced: 2/4 matches the sub-product row exactly; 2/5 has no sub-product row and falls back
    // to the product row; 3/4 has no row for product 3 and the P2S4 row belongs to product 2, so
    // the general row wins; 2/0 has no sub-product selected, so the product row wins. The BAD row
    // never matches.
    const Case cases[] = {{2, 4, "P2S4"}, {2, 5, "P2"}, {3, 4, "GEN"}, {2, 0, "P2"}};
    for (const Case& c : cases) {
        StandOn(c.product, c.subproduct);
        ASSERT_EQ(tables_.Select(colorants_, 5), 1) << c.product << "/" << c.subproduct;
        EXPECT_EQ(Code(), c.code) << c.product << "/" << c.subproduct;
    }
}

TEST_F(SelectionTest, AMissingIdLeavesThePositionAndTraces) {
    StandOn(2, 4);
    colorants_->SelectIdx(0);
    colorants_->Goto(2);
    TraceCapture trace;
    struct Case {
        int32_t id;
        bool traced;
    };
    // Id 6 has no row and id 7 exists only for product 3, so both count as not found and are
    // traced; id -1 fails without a trace.
    for (const Case& c : {Case{6, true}, Case{7, true}, Case{-1, false}}) {
        EXPECT_EQ(tables_.Select(colorants_, c.id), 0) << c.id;
        // A failed Select leaves both the record and the index where the caller put them.
        EXPECT_EQ(colorants_->RecNo(), 2);
        EXPECT_EQ(colorants_->SelectedIdx(), 0);
        EXPECT_EQ(trace.Contains("Error : id " + std::to_string(c.id) + " not found in db \"CNTS.DBF\"\n"),
                  c.traced);
    }
    EXPECT_EQ(tables_.Select(nullptr, 5), 0);
    // A null handle and a handle that is not open both give 0 rather than a lookup.
    EXPECT_EQ(tables_.Select(tables_.Handle(Y_BASES), 5), 0);  // closed
}

TEST_F(SelectionTest, SelectKeepsTheCallersIndex) {
    colorants_->SelectIdx(0);
    ASSERT_EQ(tables_.Select(colorants_, 9), 1);
    // Select searches by id but puts the caller's index back afterwards, while keeping the record
    // it found.
    EXPECT_EQ(colorants_->SelectedIdx(), 0);
    EXPECT_EQ(Code(), "GEN9");
}

TEST_F(SelectionTest, FirstAndNextVisitTheIdsValidHere) {
    struct Case {
        int32_t product;
        int32_t subproduct;
        std::vector<std::string> codes;
    };
    // On 2/4, id 5 resolves to its sub-product row, id 7 is skipped because it is for product 3
    // only, and id 9 gives GEN9. On 3/4, id 5 falls back to its general row and id 7 is now valid.
    const Case cases[] = {{2, 4, {"P2S4", "GEN9"}}, {3, 4, {"GEN", "P3", "GEN9"}}};
    for (const Case& c : cases) {
        StandOn(c.product, c.subproduct);
        std::vector<std::string> seen;
        for (int more = tables_.First(colorants_); more; more = tables_.Next(colorants_))
            seen.push_back(Code());
        EXPECT_EQ(seen, c.codes) << c.product;
        // Once the walk is done, the table is left at end of file.
        EXPECT_TRUE(colorants_->Eof());
    }
}

TEST_F(SelectionTest, FirstWithoutAValidRecordRestoresTheIndex) {
    testing_support::DatasetBuilder more(kDataDir);
    // Every base belongs to product 3, so none is valid while standing on product 2.
    more.Table(Y_BASES).Row({{"ID", 1}, {"PROD_KEY", 3}}).Row({{"ID", 2}, {"PROD_KEY", 3}, {"SUBP_KEY", 4}});
    ASSERT_TRUE(more.Write());
    StandOn(2, 4);
    Wdbase* bases = OpenTable(Y_BASES);
    bases->SelectIdx(0);
    EXPECT_EQ(tables_.First(bases), 0);
    EXPECT_EQ(bases->SelectedIdx(), 0);
}

TEST_F(SelectionTest, NextFreeIdFollowsTheHighestId) {
    colorants_->SelectIdx(0);
    colorants_->Goto(3);
    // The highest ID in the colorants is 9, so the next free id is 10, and the record and index
    // stay as they were.
    EXPECT_EQ(tables_.GetNextFreeId(colorants_), 10);
    EXPECT_EQ(colorants_->RecNo(), 3);
    EXPECT_EQ(colorants_->SelectedIdx(), 0);

    Wdbase* bases = OpenTable(Y_BASES);  // empty
    // An empty table and a closed table both give 0.
    EXPECT_EQ(tables_.GetNextFreeId(bases), 0);
    EXPECT_EQ(tables_.GetNextFreeId(tables_.Handle(Y_CANS)), 0);  // closed
}

TEST_F(SelectionTest, CanSizesComeFromTheCanTable) {
    EXPECT_EQ(tables_.CanSize(2), 2);
    EXPECT_DOUBLE_EQ(tables_.DblCanSize(3), 0.75);
    EXPECT_EQ(tables_.CanSize(8), 0);
    // CanSize opened the closed can table only for the lookup and closed it again.
    EXPECT_FALSE(tables_.Handle(Y_CANS)->IsOpen());  // borrowed and given back

    Wdbase* cans = OpenTable(Y_CANS);
    cans->Goto(2);
    // With the cans open, can id 0 means the current record, here record 2 with NOM_Q 2.5. Looking
    // up can 1 still leaves the table on record 2.
    EXPECT_DOUBLE_EQ(tables_.DblCanSize(0), 2.5);  // can 0: the current can
    EXPECT_EQ(cans->RecNo(), 2);
    EXPECT_DOUBLE_EQ(tables_.DblCanSize(1), 1.0);
    EXPECT_EQ(cans->RecNo(), 2);

    EXPECT_DOUBLE_EQ(tables_.FrmCanSize(), 0.0);  // formulas closed
    OpenTable(Y_FRM);
    // The current formula's CAN_ID 2 is looked up in the cans, which gives 2.5.
    EXPECT_DOUBLE_EQ(tables_.FrmCanSize(), 2.5);
}

TEST_F(SelectionTest, SpecificWeightNeedsTheOpenColorants) {
    StandOn(2, 0);
    // On product 2 without a sub-product, id 5 takes its product row (1.2). Id 6 has no row and
    // gives 0, as does any id once the colorants are closed.
    EXPECT_DOUBLE_EQ(tables_.SpecificWeight(5), 1.2);
    EXPECT_DOUBLE_EQ(tables_.SpecificWeight(6), 0.0);
    tables_.CloseAll();
    EXPECT_DOUBLE_EQ(tables_.SpecificWeight(5), 0.0);
}

TEST_F(SelectionTest, UnitsComeFromTheCurrentOrFirstProduct) {
    double unit = 0;
    double fraction = 0;
    double fraction2 = 0;
    bool weight = false;
    std::string name;
    // With products closed, the first product record (product 2) supplies the values, and the
    // product table is closed again afterwards.
    EXPECT_EQ(tables_.UnitAndFraction(&unit, &fraction, &fraction2, &weight, &name), 1);  // closed: first
    EXPECT_DOUBLE_EQ(unit, 0.5);
    EXPECT_DOUBLE_EQ(fraction, 4.0);
    EXPECT_TRUE(weight);
    EXPECT_EQ(name, "oz");
    EXPECT_FALSE(tables_.Handle(Y_PRODUCTS)->IsOpen());

    StandOn(3, 0);
    // Null pointers may be passed for the outputs a caller does not need. Product 3 has no unit
    // fields, so it gives zeros, false and an empty name.
    EXPECT_EQ(tables_.UnitAndFraction(&unit, nullptr, nullptr, &weight, &name), 1);
    EXPECT_DOUBLE_EQ(unit, 0.0);
    EXPECT_FALSE(weight);
    EXPECT_EQ(name, "");
    // SingleProduct gives 0 here, with two product records in the table.
    EXPECT_EQ(tables_.SingleProduct(), 0);

    tables_.CloseAll();
    tables_.SetDataId(0);  // no products anywhere
    // With data id 0 there is no product table, so the defaults are filled in: unit and fraction2
    // are set to 1.0, and the return value is 0.
    EXPECT_EQ(tables_.DefaultUnitAndFraction(&unit, &fraction, &fraction2, &weight, &name), 0);
    EXPECT_DOUBLE_EQ(unit, 1.0);
    EXPECT_DOUBLE_EQ(fraction2, 1.0);
    EXPECT_EQ(tables_.SingleProduct(), 1);
}

}  // namespace
}  // namespace tables_test
