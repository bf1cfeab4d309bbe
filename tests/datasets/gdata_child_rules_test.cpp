// The cards of a child definition in memory: their columns and search, the rule lists of one
// level and table, and the string cache of rules several levels share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datasets/gdata_child.h"

namespace {

using Strings = std::vector<std::string>;

TEST(ChildCardsTest, SectionsOfLevels) {
    struct Case {
        int32_t product, subproduct;
        const char* section;
    };
    const Case cases[] = {
        {12, 0, "00120000"}, {12, 3, "00120003"},  {12, -1, "0012????"}, {-2, -2, "********"},
        {0, 0, "00000000"},  {-1, -1, "????????"}, {-1, -2, "????????"}, {9999, 9999, "99999999"},
        {-2, 0, ""},         {0, 5, ""},           {0, -1, ""},          {12345, 0, ""},
        {1234, 50000, ""},   {12345, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zo_GDataChild::MakeSezione(c.product, c.subproduct), c.section)
            << c.product << "," << c.subproduct;
    }
    // MakeDatabase gives a table's name for its ZOSPEC, and an empty name for a spec outside the
    // table list, such as 39 or -1.
    EXPECT_EQ(Zo_GDataChild::MakeDatabase(Y_FRM), "FRM");
    EXPECT_EQ(Zo_GDataChild::MakeDatabase(Y_PRODUCTS), "PRODUCTS");
    EXPECT_EQ(Zo_GDataChild::MakeDatabase(Y_DSP_CAL), "DSP_CAL");
    EXPECT_EQ(Zo_GDataChild::MakeDatabase(static_cast<ZOSPEC>(39)), "");
    EXPECT_EQ(Zo_GDataChild::MakeDatabase(static_cast<ZOSPEC>(-1)), "");
}

TEST(ChildCardsTest, ColumnsArePaddedAndCutTheValueKeptWhole) {
    Zo_GDataChild child;
    child.InitInDummyMode();
    // The card is built from fixed columns: an 8-character section, an 8-character table and a
    // 2-character spare column, then the key and the value. Longer text is cut, so "0012000399"
    // keeps "00120003" and "VERYLONGNAME" keeps "VERYLONG". The value, spaces included, is kept
    // whole.
    child.Card_Fill("0012000399", "VERYLONGNAME", "", "DELETE  =", " (VAL(ID)=5) ");
    int position = -1;
    // Starting from -1 the card is added, and position reports where it went: 0, as this is the
    // first card.
    ASSERT_TRUE(child.Card_Set(true, true, true, true, true, position));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(child.GetCards()[0], "00120003VERYLONG  DELETE  = (VAL(ID)=5) ");
    // A null column stays; a null value empties.
    child.Card_Fill(nullptr, "FRM", nullptr, nullptr, nullptr);
    // Position still holds 0, so the card at 0 is the one rewritten, as the next check shows.
    ASSERT_TRUE(child.Card_Set(true, true, true, true, true, position));
    // The section and key come from the previous fill, the table "FRM" is padded to eight, and the
    // empty value leaves the card ending at '='.
    EXPECT_EQ(child.GetCards()[0], "00120003FRM       DELETE  =");
    Strings made;
    // Card_Make builds cards into a vector without needing a child. A null table and a null spare
    // column become blanks, so ten spaces follow the section.
    Zo_GDataChild::Card_Make(made, "00000000", nullptr, nullptr, "GDT_DESC=", "1.00  Child");
    EXPECT_EQ(made, Strings{"00000000          GDT_DESC=1.00  Child"});
}

class ChildSearchTest : public ::testing::Test {
  protected:
    // Positions after SetUp: 0 "00120001", 1 "00130001", 2 "00120000", 3 "00120002", 4 "01120001",
    // 5 the lower-case "00120003", 6 "00120004" of BASES.
    void SetUp() override {
        child_.InitInDummyMode();
        for (const char* section : {"00120001", "00130001", "00120000", "00120002", "01120001"}) {
            Add(section, "FRM", "DELETE  =", "(VAL(ID)=1)");
        }
        Add("00120003", "frm", "delete  =", "(val(id)=1)");
        Add("00120004", "BASES", "DELETE  =", "(VAL(ID)=1)");
    }

    void Add(const char* section, const char* table, const char* key, const char* value) {
        child_.Card_Fill(section, table, "", key, value);
        int position = -1;
        // Starting from -1, each Set appends a card, so the cards keep the order of the Add calls.
        ASSERT_TRUE(child_.Card_Set(true, true, true, true, true, position));
    }

    // The positions of every card matching the current card on the columns given.
    std::vector<int> Matches(bool section, bool table, bool key, bool value) {
        std::vector<int> found;
        // Card_Find moves position to the next match at or after it, and ++position resumes the
        // search past that match. The third column, spare, is never compared.
        for (int position = 0; position < static_cast<int>(child_.GetCards().size()) &&
                               child_.Card_Find(section, table, false, key, value, position);
             ++position) {
            found.push_back(position);
        }
        return found;
    }

    Zo_GDataChild child_;
};

TEST_F(ChildSearchTest, AQuestionMarkOfTheSearchedSectionMatchesAnyCharacter) {
    child_.Card_Fill("0012????", "FRM", "", "DELETE  =", "(VAL(ID)=1)");
    EXPECT_EQ(Matches(true, true, true, true), (std::vector<int>{0, 2, 3, 5}));  // case ignored
    // Comparing the section alone brings in 6 as well.
    EXPECT_EQ(Matches(true, false, false, false), (std::vector<int>{0, 2, 3, 5, 6}));
    child_.Card_Fill("????0001", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Matches(true, false, false, false), (std::vector<int>{0, 1, 4}));
    // A '?' in a card is no wildcard.
    Add("0013????", "FRM", "DELETE  =", "");
    child_.Card_Fill("00130002", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Matches(true, false, false, false), std::vector<int>{});
}

TEST_F(ChildSearchTest, SearchStartsAtThePositionAndFailsClearly) {
    child_.Card_Fill("00120002", "FRM", "", "DELETE  =", nullptr);
    int position = 99;  // outside: from the start
    // Card 3 is the first with section 00120002, table FRM and the key. The value column is not
    // compared, so the null value does not matter.
    EXPECT_TRUE(child_.Card_Find(true, true, false, true, false, position));
    EXPECT_EQ(position, 3);
    position = 4;
    // No card after position 3 has section 00120002, so the search fails and sets position to -1.
    EXPECT_FALSE(child_.Card_Find(true, true, false, true, false, position));
    EXPECT_EQ(position, -1);

    position = 3;
    // The seven cards drop to six.
    ASSERT_TRUE(child_.Card_Del(position));
    EXPECT_EQ(child_.GetCards().size(), 6u);
    position = 6;
    // Position 6 now equals the card count, so no card is there to delete.
    EXPECT_FALSE(child_.Card_Del(position));

    // A child never put in dummy mode refuses to find or set, and a failed find still sets
    // position to -1.
    Zo_GDataChild invalid;
    position = 0;
    EXPECT_FALSE(invalid.Card_Find(true, false, false, false, false, position));
    EXPECT_EQ(position, -1);
    EXPECT_FALSE(invalid.Card_Set(true, true, true, true, true, position));
}

// --- rule lists -------------------------------------------------------------------------------

class ChildRuleListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        child_.InitInDummyMode();
        // Card_Make fills cards_ with one card here, as the "size - 2" count in the next test
        // relies on.
        Zo_GDataChild::Card_Make(cards_, "00120003", "FRM", "", "DELETE_X=", "(VAL(ID)=1)");
        for (const std::string& card : cards_) AddLine(card);
        // These cards use the key constants. The expected card texts show kDelete written as
        // "DELETE  =" and kDeleteList as "DELETE_X=". The select list card sits at the same level
        // and table as the delete list.
        Add("00120003", "FRM", Zo_GDataChild::kSelectList, "(KEY1=\"A\")");
        Add("00120003", "FRM", Zo_GDataChild::kDelete, "(VAL(ID)=9)");
        Add("00120003", "BASES", Zo_GDataChild::kDeleteList, "(VAL(ID)=2)");
        Add("00120004", "FRM", Zo_GDataChild::kDeleteList, "(VAL(ID)=3)");
        Add("00120003", "FRM", Zo_GDataChild::kDeleteList, "(CODE=\"abc\")");
    }

    void Add(const char* section, const char* table, const char* key, const char* value) {
        Strings made;
        Zo_GDataChild::Card_Make(made, section, table, "", key, value);
        AddLine(made[0]);
    }
    void AddLine(const std::string& line) {
        // SplitCard cuts a card line back into its columns, and the fill and append then rebuild
        // the card in the child.
        const Zo_GDataChild::Card card = Zo_GDataChild::SplitCard(line);
        child_.Card_Fill(card.section.c_str(), card.table.c_str(), card.spare.c_str(), card.key.c_str(),
                         card.value.c_str());
        int position = -1;
        ASSERT_TRUE(child_.Card_Set(true, true, true, true, true, position));
    }

    Strings List(int32_t product, int32_t subproduct, ZOSPEC spec = Y_FRM) {
        // "stale" shows that the get replaces the vector's contents and does not append to them.
        Strings values{"stale"};
        EXPECT_TRUE(child_.GetDeleteRecordEx(values, spec, product, subproduct));
        return values;
    }

    Zo_GDataChild child_;
    Strings cards_;
};

TEST_F(ChildRuleListTest, GetGivesTheListValuesOfOneLevelAndTableInCardOrder) {
    // Only the delete-list cards of 00120003 and FRM count, in card order. The select-list card
    // and the "DELETE  =" card are left out.
    EXPECT_EQ(List(12, 3), (Strings{"(VAL(ID)=1)", "(CODE=\"abc\")"}));
    EXPECT_EQ(List(12, 3, Y_BASES), Strings{"(VAL(ID)=2)"});
    // A level with no cards still succeeds and gives an empty list.
    EXPECT_EQ(List(12, 5), Strings{});
    EXPECT_EQ(List(12, -1), (Strings{"(VAL(ID)=1)", "(VAL(ID)=3)", "(CODE=\"abc\")"}));
    Strings values{"stale"};
    // Spec 39 names no table, and product 0 with subproduct 5 names no section, so both calls
    // fail.
    EXPECT_FALSE(child_.GetDeleteRecordEx(values, static_cast<ZOSPEC>(39), 12, 3));
    EXPECT_FALSE(child_.GetDeleteRecordEx(values, Y_FRM, 0, 5));
    // The failed calls leave the list empty and not "stale".
    EXPECT_EQ(values, Strings{});
}

TEST_F(ChildRuleListTest, SetReplacesOnlyThatList) {
    // The SetUp cards hold two delete-list cards for FRM at 12/3, and every other card counts in
    // this number.
    const size_t others = child_.GetCards().size() - 2;
    ASSERT_TRUE(child_.SetDeleteRecordEx({"(VAL(ID)=7)", "(CODE=\"ABC\")"}, Y_FRM, 12, 3));
    EXPECT_EQ(List(12, 3), (Strings{"(VAL(ID)=7)", "(CODE=\"ABC\")"}));
    EXPECT_EQ(List(12, 4), Strings{"(VAL(ID)=3)"});
    EXPECT_EQ(List(12, 3, Y_BASES), Strings{"(VAL(ID)=2)"});
    EXPECT_EQ(child_.GetCards().size(), others + 2);
    // The old cards of this list go, and the new ones are appended after the remaining cards.
    EXPECT_EQ(child_.GetCards().back(), "00120003FRM       DELETE_X=(CODE=\"ABC\")");

    // An empty list removes every card of that list.
    ASSERT_TRUE(child_.SetDeleteRecordEx({}, Y_FRM, 12, 3));
    EXPECT_EQ(List(12, 3), Strings{});
    EXPECT_EQ(child_.GetCards().size(), others);
    // Lists belong to one level: a card for a '?' section would never be applied.
    EXPECT_FALSE(child_.SetDeleteRecordEx({"(VAL(ID)=1)"}, Y_FRM, 12, -1));
    EXPECT_FALSE(child_.UpdateDeleteRecordEx({"(VAL(ID)=1)"}, {}, Y_FRM, 12, -1));
    // The refused calls left the card count as it was.
    EXPECT_EQ(child_.GetCards().size(), others);
}

TEST_F(ChildRuleListTest, UpdateAddsWhatIsMissingAndRemovesEveryCopyComparingExactly) {
    Add("00120003", "FRM", Zo_GDataChild::kDeleteList, "(VAL(ID)=1)");  // a second copy
    // Before the update the list is (VAL(ID)=1), (CODE="abc"), (VAL(ID)=1).
    ASSERT_TRUE(
        child_.UpdateDeleteRecordEx({"(CODE=\"ABC\")", "(CODE=\"abc\")", "(VAL(ID)=8)", "(VAL(ID)=8)"},
                                    {"(VAL(ID)=1)", "(VAL(ID)=404)"}, Y_FRM, 12, 3));
    // Both copies of (VAL(ID)=1) go, and (VAL(ID)=404) is absent so nothing happens. (CODE="abc")
    // is already there and stays once, while (CODE="ABC") differs in case and is added.
    // (VAL(ID)=8) is added once though given twice. Kept values come first, then the added ones in
    // the order given.
    EXPECT_EQ(List(12, 3), (Strings{"(CODE=\"abc\")", "(CODE=\"ABC\")", "(VAL(ID)=8)"}));
    // What is both added and removed ends removed.
    ASSERT_TRUE(
        child_.UpdateDeleteRecordEx({"(VAL(ID)=5)"}, {"(VAL(ID)=5)", "(CODE=\"ABC\")"}, Y_FRM, 12, 3));
    EXPECT_EQ(List(12, 3), (Strings{"(CODE=\"abc\")", "(VAL(ID)=8)"}));
}

TEST_F(ChildRuleListTest, CleanRulesRemovesTheListRulesOfThatLevelAndTable) {
    // The select-list card at 12/3 goes as well, as the cards left below show.
    ASSERT_TRUE(child_.CleanRules(Y_FRM, 12, 3));
    EXPECT_EQ(List(12, 3), Strings{});
    Strings left;
    for (const std::string& card : child_.GetCards()) left.push_back(card);
    // The "DELETE  =" card, the BASES list and level 12/4 survive.
    EXPECT_EQ(left,
              (Strings{"00120003FRM       DELETE  =(VAL(ID)=9)", "00120003BASES     DELETE_X=(VAL(ID)=2)",
                       "00120004FRM       DELETE_X=(VAL(ID)=3)"}));
    // Subproduct -1 widens the clean to every 0012 level, so the 12/4 list goes too.
    ASSERT_TRUE(child_.CleanRules(Y_FRM, 12, -1));
    EXPECT_EQ(List(12, 4), Strings{});
    EXPECT_FALSE(child_.CleanRules(static_cast<ZOSPEC>(40), 12, 3));
}

// A child not put in dummy mode refuses every list and cache call and holds no cards.
TEST(ChildRuleListInvalidTest, EveryListOperationRefusesAnInvalidChild) {
    Zo_GDataChild child;
    Strings values;
    EXPECT_FALSE(child.GetDeleteRecordEx(values, Y_FRM, 12, 3));
    EXPECT_FALSE(child.SetDeleteRecordEx({"(VAL(ID)=1)"}, Y_FRM, 12, 3));
    EXPECT_FALSE(child.UpdateDeleteRecordEx({"(VAL(ID)=1)"}, {}, Y_FRM, 12, 3));
    EXPECT_FALSE(child.CleanRules(Y_FRM, 12, 3));
    EXPECT_FALSE(child.StringCacheInit(Y_FRM));
    EXPECT_FALSE(child.StringCacheAdd(12, 3));
    EXPECT_FALSE(child.StringCacheGetIntersection(values));
    EXPECT_TRUE(child.GetCards().empty());
}

// --- string cache ------------------------------------------------------------------------------

class ChildStringCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        child_.InitInDummyMode();
        // Levels for the cache tests: FRM 12/1 {A,B}, 12/2 {B,C}, 12/3 {C,B,D}; BASES 12/3 {A,B};
        // FRM 12/4 {E,E}.
        ASSERT_TRUE(child_.SetDeleteRecordEx({"A", "B"}, Y_FRM, 12, 1));
        ASSERT_TRUE(child_.SetDeleteRecordEx({"B", "C"}, Y_FRM, 12, 2));
        ASSERT_TRUE(child_.SetDeleteRecordEx({"C", "B", "D"}, Y_FRM, 12, 3));
        ASSERT_TRUE(child_.SetDeleteRecordEx({"A", "B"}, Y_BASES, 12, 3));
        ASSERT_TRUE(child_.SetDeleteRecordEx({"E", "E"}, Y_FRM, 12, 4));
    }

    Strings Intersection() {
        Strings values{"stale"};
        EXPECT_TRUE(child_.StringCacheGetIntersection(values));
        return values;
    }

    Zo_GDataChild child_;
};

TEST_F(ChildStringCacheTest, IntersectionHoldsWhatEveryAddedLevelHolds) {
    Strings values;
    EXPECT_FALSE(child_.StringCacheAdd(12, 1));  // not initialised: disabled
    EXPECT_FALSE(child_.StringCacheGetIntersection(values));
    ASSERT_TRUE(child_.StringCacheInit(Y_FRM));
    // With no level added yet the intersection is empty.
    EXPECT_EQ(Intersection(), Strings{});
    ASSERT_TRUE(child_.StringCacheAdd(12, 1));
    EXPECT_EQ(Intersection(), (Strings{"A", "B"}));
    ASSERT_TRUE(child_.StringCacheAdd(12, 2));
    // Both {A,B} and {B,C} hold only B.
    EXPECT_EQ(Intersection(), Strings{"B"});
    ASSERT_TRUE(child_.StringCacheAdd(12, 3));
    EXPECT_EQ(Intersection(), Strings{"B"});
    ASSERT_TRUE(child_.StringCacheRemove(12, 1));
    // With 12/1 removed, 12/2 {B,C} and 12/3 {C,B,D} share B and C.
    EXPECT_EQ(Intersection(), (Strings{"B", "C"}));
    ASSERT_TRUE(child_.StringCacheAdd(12, 5));  // a level without list rules
    // A level with no list rules contributes no values, so nothing is common to all levels.
    EXPECT_EQ(Intersection(), Strings{});

    // Init starts again, and for another table.
    ASSERT_TRUE(child_.StringCacheInit(Y_BASES));
    ASSERT_TRUE(child_.StringCacheAdd(12, 3));
    // After restarting on BASES, only its 12/3 list {A,B} is counted.
    EXPECT_EQ(Intersection(), (Strings{"A", "B"}));
    EXPECT_FALSE(child_.StringCacheInit(static_cast<ZOSPEC>(39)));
    EXPECT_FALSE(child_.StringCacheAdd(0, 5));  // no section names that level
}

TEST_F(ChildStringCacheTest, AValueMoreOftenThanTheLevelsDisablesTheCache) {
    ASSERT_TRUE(child_.StringCacheInit(Y_FRM));
    // Two adds of 12/4 count "E" four times over two levels, and adding 12/1 makes three levels.
    ASSERT_TRUE(child_.StringCacheAdd(12, 4));  // holds "E" twice
    ASSERT_TRUE(child_.StringCacheAdd(12, 4));
    ASSERT_TRUE(child_.StringCacheAdd(12, 1));
    Strings values{"stale"};
    // A failing get still empties the list.
    EXPECT_FALSE(child_.StringCacheGetIntersection(values));
    EXPECT_EQ(values, Strings{});
    // Once the get has failed, adds and removes fail as well until the next Init.
    EXPECT_FALSE(child_.StringCacheAdd(12, 2));
    EXPECT_FALSE(child_.StringCacheRemove(12, 1));
    EXPECT_FALSE(child_.StringCacheGetIntersection(values));

    // Removing a level never added leaves more values than levels as well.
    ASSERT_TRUE(child_.StringCacheInit(Y_FRM));
    ASSERT_TRUE(child_.StringCacheAdd(12, 1));
    ASSERT_TRUE(child_.StringCacheAdd(12, 1));
    ASSERT_TRUE(child_.StringCacheAdd(12, 2));
    // "A" is held twice and "B" three times. Removing a level that was never added leaves fewer
    // levels counted than copies of "B", so the get fails.
    ASSERT_TRUE(child_.StringCacheRemove(12, 5));
    EXPECT_FALSE(child_.StringCacheGetIntersection(values));
    ASSERT_TRUE(child_.StringCacheInit(Y_FRM));
    // Init empties the cache, so there is no added level for the remove to take away.
    EXPECT_FALSE(child_.StringCacheRemove(12, 1));  // nothing added
}

}  // namespace
