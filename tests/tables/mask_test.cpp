/*
 * Tests CZomask, which lists the ids of one kind allowed by a sub-product's mask table.
 * Sub-product S1 has two base entries (TYPE "BASE" and "bas") and one colorant entry, S2 has only
 * a colorant entry, and S3 has no mask table. When a sub-product's mask has no entries of the
 * kind, Fill from the table set falls back to every id of that kind's table. Fill from a handle
 * instead leaves the list empty, and an empty list allows any id. Inspect checks an id against the
 * list, with the null flag deciding id 0.
 */
#include <gtest/gtest.h>

#include "tables/ZO_TblCmask.h"
#include "tables_fixture.h"

namespace tables_test {
namespace {

// Reads the list in order through operator[].
std::vector<int32_t> Ids(const CZomask& mask) {
    std::vector<int32_t> ids;
    for (int i = 0; i < mask.GetLen(); ++i) ids.push_back(mask[i]);
    return ids;
}

class MaskTest : public TablesTest {
  protected:
    void SetUp() override {
        data_.Table(Y_PRODUCTS).Row({{"ID", 1}, {"PATH", "P1"}});
        data_.ProductTable(Y_SUBPRODS, "P1")
            .Row({{"ID", 1}, {"PATH", "S1"}})
            .Row({{"ID", 2}, {"PATH", "S2"}})
            .Row({{"ID", 3}, {"PATH", "S3"}});
        data_.SubProductTable(Y_MASK, "P1", "S1")
            .Row({{"TYPE", "BASE"}, {"PNT_ID", 7}})
            .Row({{"TYPE", "CO"}, {"PNT_ID", 2}})
            .Row({{"TYPE", "bas"}, {"PNT_ID", 9}});
        data_.SubProductTable(Y_MASK, "P1", "S2").Row({{"TYPE", "CO"}, {"PNT_ID", 1}});
        // Id 3 appears twice, once with PROD_KEY 1; the fallback list is expected to hold it once,
        // as {3, 1, 2} in table order.
        data_.Table(Y_BASES)
            .Row({{"ID", 3}})
            .Row({{"ID", 1}})
            .Row({{"ID", 3}, {"PROD_KEY", 1}})
            .Row({{"ID", 2}});
        data_.Table(Y_CNTS).Row({{"ID", 1}}).Row({{"ID", 2}});
        Build();
    }
};

TEST_F(MaskTest, TheSubProductsMaskListsItsKind) {
    StandOn(1, 1);
    CZomask mask;
    // The kind is expected to match case-blind: "ba" selects both the BASE and bas rows.
    EXPECT_EQ(mask.Fill("ba", tables_), 1);
    EXPECT_EQ(Ids(mask), (std::vector<int32_t>{7, 9}));
    EXPECT_TRUE(tables_.Handle(Y_MASK)->IsOpen());
    EXPECT_EQ(mask.Fill("COLORANTS", tables_), 1);
    EXPECT_EQ(Ids(mask), (std::vector<int32_t>{2}));
}

TEST_F(MaskTest, WithoutEntriesOfTheKindEveryIdOfItsTableIsAllowed) {
    // S2's mask has no base entries and S3 has no mask table; both fall back to the whole bases
    // table, which is expected to be closed again afterwards.
    for (int32_t subproduct : {2, 3}) {  // a mask without bases; no mask table at all
        StandOn(1, subproduct);
        CZomask mask;
        EXPECT_EQ(mask.Fill("BA", tables_), 1);
        EXPECT_EQ(Ids(mask), (std::vector<int32_t>{3, 1, 2}));
        EXPECT_FALSE(tables_.Handle(Y_BASES)->IsOpen());
        EXPECT_EQ(mask.Inspect(2), 1);
        EXPECT_EQ(mask.Inspect(4), 0);
    }
    CZomask cans;
    // The data set has no can table, so there is nothing to fall back to and the list stays empty.
    EXPECT_EQ(cans.Fill("CA", tables_), 0);  // no can table
    EXPECT_EQ(cans.GetLen(), 0);
    CZomask unknown;
    EXPECT_EQ(unknown.Fill("XY", tables_), 0);
}

TEST_F(MaskTest, AMaskWithoutTheKindFilledFromItsHandleAllowsEverything) {
    StandOn(1, 2);
    Wdbase* masks = OpenTable(Y_MASK);
    CZomask mask;
    // A handle gives no fallback: no entries of the kind returns 0 and an empty list, which allows
    // any id, even 12345.
    EXPECT_EQ(mask.Fill("BA", masks), 0);
    EXPECT_EQ(mask.GetLen(), 0);
    EXPECT_EQ(mask.Inspect(12345), 1);
    EXPECT_EQ(mask.Fill("CO", masks), 1);
    // A closed handle and a null handle both give 0.
    EXPECT_EQ(mask.Fill("CO", tables_.Handle(Y_BASES)), 0);  // closed
    EXPECT_EQ(mask.Fill("CO", nullptr), 0);
}

TEST_F(MaskTest, InspectHonoursTheNullFlag) {
    StandOn(1, 1);
    CZomask mask;
    ASSERT_EQ(mask.Fill("BA", tables_), 1);
    struct Case {
        int flag;
        int32_t id;
        int allowed;
    };
    // With flag 0, id 0 is refused; with flag 1, id 0 is allowed but ids not on the list, such as
    // 8, are still refused.
    for (const Case& c : {Case{0, 7, 1}, Case{0, 8, 0}, Case{0, 0, 0}, Case{1, 0, 1}, Case{1, 8, 0}}) {
        mask.SetNullFlag(c.flag);
        EXPECT_EQ(mask.Inspect(c.id), c.allowed) << c.flag << " " << c.id;
    }
    EXPECT_EQ(mask[0], 7);
    // Indexes outside the list, here 2 in a two-entry list and -1, read as 0.
    EXPECT_EQ(mask[2], 0);
    EXPECT_EQ(mask[-1], 0);
}

TEST_F(MaskTest, CopiesOwnTheirList) {
    StandOn(1, 1);
    CZomask mask;
    ASSERT_EQ(mask.Fill("BA", tables_), 1);
    mask.SetNullFlag(1);
    // The copy keeps the ids and the null flag after the original is cleared.
    CZomask copy(mask);
    mask.Clear();
    EXPECT_EQ(mask.GetLen(), 0);
    EXPECT_EQ(Ids(copy), (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(copy.Inspect(0), 1);
}

TEST_F(MaskTest, TheHeapWrapperForwards) {
    StandOn(1, 1);
    NECZomask mask;
    EXPECT_EQ(mask.Fill("BA", OpenTable(Y_MASK)), 1);
    EXPECT_EQ(mask.GetLen(), 2);
    EXPECT_EQ(mask.Inspect(9), 1);
    EXPECT_EQ(mask.Inspect(3), 0);
    mask.Clear();
    // After Clear the list is empty, so 3, refused before, is now allowed.
    EXPECT_EQ(mask.Inspect(3), 1);
}

}  // namespace
}  // namespace tables_test
