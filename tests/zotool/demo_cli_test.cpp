// `zotool demo` on a fresh machine: it writes the sample data set into its work directory, runs
// the tinting job and tells a person what goes into the can and where the documents are.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "output/xml_lint.h"
#include "support/temp_dir.h"
#include "zotool_run.h"

namespace {

using output_test::WellFormed;
using output_test::XPath;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using zotool_test::Outcome;
using zotool_test::Zotool;

class DemoCliTest : public ::testing::Test {
  protected:
    Outcome RunDemo(const std::string& flags) const {
        return Zotool("demo " + flags,
                      "ZO_DEMO_DIR='" + dir_.path() + "' ZO_ROOT='" + dir_.File("root") + "'");
    }
    testing_support::TempDir dir_;
};

TEST_F(DemoCliTest, PrintsWhatGoesIntoTheCanAndWhereTheDocumentsAre) {
    const Outcome run = RunDemo("");
    ASSERT_EQ(run.status, 0) << run.out;
    // The job's facts, then one aligned row per colorant with its unit, then the total.
    EXPECT_THAT(run.out, ContainsRegex("\n  product   Interior wall paint, Interior matt\n"));
    EXPECT_THAT(run.out, ContainsRegex("\n  colour    ZT [0-9]+-[0-9]+  [A-Z][a-z]+"));
    EXPECT_THAT(run.out, ContainsRegex("\n  can       [0-9.]+ l \\([0-9]+ ml\\)\n"));
    EXPECT_THAT(run.out, ContainsRegex("\n  code  colorant +amount\n"));
    EXPECT_THAT(run.out, ContainsRegex("\n  [A-Z]+ +[A-Za-z ]+ +[0-9]+\\.[0-9]{3} ml\n"));
    EXPECT_THAT(run.out, ContainsRegex("\n  total +[0-9]+\\.[0-9]{3} ml\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("formula text")));

    const std::string document = dir_.File("FRM_TO_DISP.XML");
    const std::string picture = dir_.File("tint.svg");
    EXPECT_THAT(run.out, HasSubstr("\ndispenser document: " + document + "\n"));
    EXPECT_THAT(run.out, HasSubstr("\npicture:            " + picture + "\n"));
    ASSERT_TRUE(WellFormed(document));
    EXPECT_EQ(XPath(document, "count(/FRM_TO_DISP/FORMULA)"), "1");
    ASSERT_TRUE(WellFormed(picture));
    // The record carries the colour's own RGB, the one the picture's swatch shows.
    const std::string swatch = XPath(
        picture,
        "string(//*[local-name()=\"rect\"][starts-with(*[local-name()=\"title\"], \"colour \")]/@fill)");
    EXPECT_THAT(swatch, ContainsRegex("^#[0-9a-f]{6}$"));
    EXPECT_NE(swatch, "#000000");
    EXPECT_EQ(XPath(document, "string(/FRM_TO_DISP/FORMULA/RGB)"), swatch);

    // The can is in the history: one table record, read back with its formula, and one record in
    // each history document.
    EXPECT_THAT(run.out, ContainsRegex("\nhistory table: +[^\n]*HISTORY.DBF \\(1 record\\)\n"));
    EXPECT_THAT(run.out, ContainsRegex("\nread back: +ZT [0-9]+-[0-9]+[^\n]*, formula [0-9]+,[0-9.]+"));
    const std::string local = dir_.File("root") + "/c/local/";
    ASSERT_TRUE(WellFormed(local + "HISTORY.XML"));
    EXPECT_EQ(XPath(local + "HISTORY.XML", "count(/HISTORY/FORMULA)"), "1");
    ASSERT_TRUE(WellFormed(local + "XMLHIST.XML"));
    EXPECT_EQ(XPath(local + "XMLHIST.XML", "count(/HISTORY/FORMULA)"), "1");
    EXPECT_THAT(run.out, HasSubstr("\ndemo done\n"));
}

TEST_F(DemoCliTest, VerboseAlsoShowsTheFormulaTextAndARunAgainStartsANewDocument) {
    ASSERT_EQ(RunDemo("").status, 0);
    const Outcome run = RunDemo("--verbose");
    ASSERT_EQ(run.status, 0) << run.out;
    // The sample's first colour is 3,1.287,12,0.737,1,0.494 for 1 l, here resized to the 10 l can.
    EXPECT_THAT(run.out, HasSubstr("\n  formula text 3,12.87,12,7.37,1,4.94 (for 10000 ml)\n"));
    EXPECT_EQ(XPath(dir_.File("FRM_TO_DISP.XML"), "count(/FRM_TO_DISP/FORMULA)"), "1");
}

// Two demos at once on one workstation, each in a work directory of its own: both write and
// register their sample (under two data ids), both tint and save their can, and the history holds
// both cans.
TEST_F(DemoCliTest, TwoDemosAtOnceOnOneWorkstationBothSucceed) {
    const std::string root = dir_.File("root");
    std::string command;
    for (const char* work : {"one", "two"}) {
        command += "ZO_DEMO_DIR='" + dir_.File(work) + "' ZO_ROOT='" + root + "' '" + zotool_test::Program() +
                   "' demo > '" + dir_.File(work) + ".out' 2>&1 & ";
    }
    ASSERT_EQ(std::system((command + "wait").c_str()), 0);
    for (const char* work : {"one", "two"}) {
        std::ifstream out(dir_.File(work) + ".out");
        const std::string text{std::istreambuf_iterator<char>(out), {}};
        EXPECT_THAT(text, HasSubstr("\ndemo done\n")) << work << "\n" << text;
    }
    const std::string local = root + "/c/local/";
    ASSERT_TRUE(WellFormed(local + "XMLHIST.XML"));
    EXPECT_EQ(XPath(local + "XMLHIST.XML", "count(/HISTORY/FORMULA)"), "2");
    const Outcome history = Zotool("history list --json", "ZO_ROOT='" + root + "'");
    EXPECT_EQ(std::count(history.out.begin(), history.out.end(), '\n'), 4) << history.out;
}

}  // namespace
