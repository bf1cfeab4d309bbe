// Building a child of the sample data set from a definition file: the copy, the prunes, the
// select and delete rules, the child's own data id, and what a failing rule leaves.
#include <gtest/gtest.h>

#include "child_build_fixture.h"
#include "datasets/gdata_selection.h"
#include "datasets/problem_log.h"
#include "dictionary/table_set_ex.h"

namespace child_build_test {
namespace {

// Directories of two sub-products in the child; their parent counterparts lie under SAMPLE.
constexpr const char* kMatt = "C:\\GDATA\\CHILD\\INTERIOR\\MATT\\";
constexpr const char* kSilk = "C:\\GDATA\\CHILD\\INTERIOR\\SILK\\";

TEST_F(ChildBuildTest, HoldsExactlyTheRecordsItsRulesKeep) {
    // Parent ids read before the build; the expectations below derive from them rather than
    // listing ids.
    const std::vector<int32_t> parent_cnts = Ids(kParent, Y_CNTS);
    const std::vector<int32_t> parent_cans = Ids(kParent, Y_CANS);
    const std::vector<int32_t> parent_matt = Ids("C:\\GDATA\\SAMPLE\\INTERIOR\\MATT\\", Y_FRM);
    const std::vector<int32_t> parent_silk = Ids("C:\\GDATA\\SAMPLE\\INTERIOR\\SILK\\", Y_FRM);
    ASSERT_EQ(parent_matt.size(), static_cast<size_t>(kFormulas));
    // Signature of the whole parent tree, compared after the build to show the build left the
    // parent as it was.
    const TreeSignature parent_before = SignatureOf(ParentHost());

    // Each card gives a level, a table, a key and a value; going by the expectations, 00020000 is
    // product 2, 00010001 the MATT sub-product of product 1, and ******** matches every level.
    ASSERT_TRUE(Define({
        // Product 2 goes: its record and its directory.
        Card("00000000", "PRODUCTS", "DELETE  =", "(VAL(ID)=2)"),
        Card("00020000", "", "PRUNE   .", ""),
        // Colorants 1 to 3 stay, and of those 2 goes.
        Card("00000000", "CNTS", "SELECT  =", "(VAL(ID)=1).OR.(VAL(ID)=2).OR.(VAL(ID)=3)"),
        Card("00000000", "CNTS", "DELETE  =", "(VAL(ID)=2)"),
        // A select that matches nothing changes nothing.
        Card("00000000", "CANS", "SELECT  =", "(VAL(ID)=999)"),
        // Formulas 1 and 2 go from one sub-product, formula 5 from every level.
        Card("00010001", "FRM", "DELETE  =", "(VAL(ID)=1).OR.(VAL(ID)=2)"),
        Card("********", "FRM", "DELETE  =", "(VAL(ID)=5)"),
    }));
    // true builds from a new copy of the parent; false, used further on, applies the rules to the
    // child already there.
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);

    EXPECT_EQ(Ids(kChild, Y_PRODUCTS), std::vector<int32_t>{1});
    EXPECT_FALSE(fs::exists(ChildHost() + "/FACADE"));
    EXPECT_TRUE(fs::exists(ChildHost() + "/INTERIOR/MATT"));
    // Removing from the parent all but 1 and 3 gives what the select of 1 to 3 followed by the
    // delete of 2 leaves.
    EXPECT_EQ(Ids(kChild, Y_CNTS), Without(parent_cnts, Without(parent_cnts, {1, 3})));
    // A select matching no record leaves CANS whole rather than empty.
    EXPECT_EQ(Ids(kChild, Y_CANS), parent_cans);
    EXPECT_EQ(Ids(kMatt, Y_FRM), Without(parent_matt, {1, 2, 5}));
    // SILK is hit only by the ******** card, so it loses formula 5 alone.
    EXPECT_EQ(Ids(kSilk, Y_FRM), Without(parent_silk, {5}));
    // The reflectances of the formulas that went went with them.
    EXPECT_EQ(Ids(kMatt, Y_FRM_REFL, "FRM_ID"), Ids(kMatt, Y_FRM));
    EXPECT_EQ(Ids(kSilk, Y_FRM_REFL, "FRM_ID"), Ids(kSilk, Y_FRM));

    EXPECT_EQ(SignatureOf(ParentHost()), parent_before);
    // No scratch copy stays beside the child once the build is done.
    EXPECT_FALSE(fs::exists(ChildHost() + ".~new"));
    // The child is a data set of its own that selects (its indexes fit its packed tables).
    CZotableEx tables;
    ASSERT_EQ(SelectGData(tables, kChild, nullptr, 16), ZO_GDATA_SELECTED);
    EXPECT_NE(tables.GetGdataDescr().find("Child of the sample"), std::string::npos);
    // Define got no own id here, so the child reports the parent's id from the summary.
    EXPECT_EQ(tables.GetParamGdataId(false), summary_.data_id);  // no id of its own: the parent's
    tables.CloseAll();
}

// One rule names an unknown table and one a level the child lacks; both are listed with a reason
// and logged, while the third rule still takes effect.
TEST_F(ChildBuildTest, RulesThatApplyToNoTableAreListedAndLogged) {
    const std::string unknown = Card("00000000", "NOSUCH", "DELETE  =", "(VAL(ID)=1)");
    const std::string nowhere = Card("00090009", "FRM", "DELETE  =", "(VAL(ID)=1)");
    const std::string applied = Card("00010001", "FRM", "DELETE  =", "(VAL(ID)=1)");
    ASSERT_TRUE(Define({unknown, nowhere, applied}));
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
    EXPECT_EQ(child_.UnusedRules(),
              (std::vector<std::string>{unknown + ": no table of a data set is called \"NOSUCH\"",
                                        nowhere + ": no FRM table lies at level 00090009 of the child"}));
    EXPECT_EQ(child_.LoggedProblems(), 2u);
    const std::string log =
        dictionary_test::ReadHostFile(Host(ProblemLog::LogFile(ProblemLog::kChildSuffix)));
    EXPECT_NE(
        log.find("rule applied to no table: no FRM table lies at level 00090009 of the child: " + nowhere),
        std::string::npos)
        << log;
    EXPECT_EQ(Ids(kMatt, Y_FRM), Without(Ids("C:\\GDATA\\SAMPLE\\INTERIOR\\MATT\\", Y_FRM), {1}));

    // Built again with every rule applying, nothing is listed.
    ASSERT_TRUE(Define({applied}));
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
    EXPECT_TRUE(child_.UnusedRules().empty());
}

TEST_F(ChildBuildTest, AChildWithItsOwnIdCarriesItInBothSettings) {
    // The second argument gives the child its own id, which both GetParamGdataId settings then
    // report, while the parent keeps its summary id.
    ASSERT_TRUE(Define({Card("00000000", "CANS", "DELETE  =", "(VAL(ID)=1)")}, "0000004242"));
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
    CZotableEx tables;
    tables.SetDataDir(kChild);
    EXPECT_EQ(tables.GetParamGdataId(false), 4242u);
    EXPECT_EQ(tables.GetParamGdataId(true), 4242u);
    tables.CloseAll();
    // CloseAll first closes the child's tables before the same object reads the parent's.
    tables.SetDataDir(kParent);
    EXPECT_EQ(tables.GetParamGdataId(false), summary_.data_id);
    tables.CloseAll();
}

TEST_F(ChildBuildTest, WithoutRulesTheCopyOnlyGetsItsDescription) {
    ASSERT_TRUE(Define({}));
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
    TreeSignature parent = SignatureOf(ParentHost());
    TreeSignature child = SignatureOf(ChildHost());
    // fvers.dat holds the child's description, so it alone differs; everything else is copied as
    // it was.
    EXPECT_NE(child["fvers.dat"], parent["fvers.dat"]);
    child.erase("fvers.dat");
    parent.erase("fvers.dat");
    EXPECT_EQ(child, parent);
}

TEST_F(ChildBuildTest, ARuleThatCannotBeAppliedLeavesTheFormerChild) {
    ASSERT_TRUE(Define({Card("00000000", "CNTS", "DELETE  =", "(VAL(ID)=2)")}));
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
    const TreeSignature former = SignatureOf(ChildHost());

    // Each broken filter makes the build fail as a whole: the child stays the earlier one, without
    // even the CNTS delete of 3 from the same definition.
    for (const char* broken : {"(NO_SUCH_FIELD=1)", "(VAL(ID)=", "@CNT_F00001@.AND.(NO_SUCH_FIELD=1)"}) {
        SCOPED_TRACE(broken);
        ASSERT_TRUE(Define({Card("00000000", "CNTS", "DELETE  =", "(VAL(ID)=3)"),
                            Card("00000000", "CANS", "SELECT  =", broken)}));
        EXPECT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_RULES_FAILED);
        EXPECT_EQ(SignatureOf(ChildHost()), former);
        EXPECT_FALSE(fs::exists(ChildHost() + ".~new"));
    }
    const std::string log =
        dictionary_test::ReadHostFile(Host(ProblemLog::LogFile(ProblemLog::kChildSuffix)));
    EXPECT_NE(log.find(" ***** CHILD DBASE ERROR *****\n"), std::string::npos);
    // The card and the child's own path, not the copy's scratch name.
    const std::string last = Card("00000000", "CANS", "SELECT  =", "@CNT_F00001@.AND.(NO_SUCH_FIELD=1)");
    EXPECT_NE(log.find("CANS: (0) \"" + std::string(kChild) + "CANS.DBF\" [the filter of the card \"" + last +
                       "\" does not compile: table left as it was]"),
              std::string::npos)
        << log;
}

TEST_F(ChildBuildTest, BuildsInPlaceOnAnExistingChild) {
    ASSERT_TRUE(Define({}));
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
    const std::vector<int32_t> cans = Ids(kChild, Y_CANS);
    ASSERT_TRUE(Define({Card("00000000", "CANS", "DELETE  =", "(VAL(ID)=2)")}));
    // The in-place build runs the rule on the existing child's CANS, so id 2 goes from what was
    // there.
    ASSERT_EQ(child_.CreateChild(nullptr, false), ZO_CHILD_DONE);
    EXPECT_EQ(Ids(kChild, Y_CANS), Without(cans, {2}));

    // In place needs a data set there already.
    fs::remove_all(ChildHost());
    // An empty directory holds no data set, so the in-place build refuses it.
    fs::create_directories(ChildHost());
    EXPECT_EQ(child_.CreateChild(nullptr, false), ZO_CHILD_NOT_DATA_SET);
}

TEST_F(ChildBuildTest, APruneLeavesADirectoryOtherLevelsShare) {
    // Sub-product 2 of product 1 made to share the directory of sub-product 1.
    {
        // Writes PATH in the parent's sub-product table before the copy, so the copy sees both
        // sub-products of product 1 using MATT.
        Wdbase subprods;
        subprods.SetFiles(ZoGetFileInfo(Y_SUBPRODS));
        subprods.SetPath("C:\\GDATA\\SAMPLE\\INTERIOR\\");
        ASSERT_TRUE(subprods.Open());
        for (subprods.Top(); !subprods.Eof(); subprods.Next()) {
            if (subprods.ReadLong("ID") == 2) {
                ASSERT_TRUE(subprods.WriteString("PATH", "MATT"));
            }
        }
        ASSERT_TRUE(subprods.Close());
    }
    // Pruning 00010002 would remove MATT, which 00010001 still uses: the fresh build fails and
    // leaves no child directory at all.
    ASSERT_TRUE(Define({Card("00010002", "", "PRUNE   .", ""), Card("00020002", "", "PRUNE   .", "")}));
    EXPECT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_RULES_FAILED);
    EXPECT_FALSE(fs::exists(ChildHost()));
    // Pruning only 00020002 removes GRAIN and keeps SMOOTH, while MATT stays.
    ASSERT_TRUE(Define({Card("00020002", "", "PRUNE   .", "")}));
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
    EXPECT_TRUE(fs::exists(ChildHost() + "/INTERIOR/MATT/FRM.DBF"));
    EXPECT_FALSE(fs::exists(ChildHost() + "/FACADE/GRAIN"));
    EXPECT_TRUE(fs::exists(ChildHost() + "/FACADE/SMOOTH/FRM.DBF"));
}

}  // namespace
}  // namespace child_build_test
