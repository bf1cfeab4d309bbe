// `zotool dataset create|select|check|child`: result lines, exit codes and what lands on disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "zotool_run.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::MatchesRegex;
using zotool_test::Outcome;
using zotool_test::Zotool;

// Fixture giving each test a fresh workstation. Drive maps a path below the emulated C: drive to
// its host place: Drive("GDATA/NEW") is root + "/c/GDATA/NEW", where zotool puts 'C:\GDATA\NEW'.
class ZotoolDataset : public ::testing::Test {
  protected:
    std::string Drive(const std::string& below) const { return ws_.root() + "/c/" + below; }

    testing_support::ScopedWorkstation ws_;  // zotool inherits its ZO_ROOT and LOCALDIR
};

// Create both makes the directory with its tables and selects it. The data id is not fixed, so
// only its shape is checked.
TEST_F(ZotoolDataset, CreateMakesAndSelectsADataSet) {
    const Outcome run = Zotool("dataset create 'C:\\GDATA\\NEW' --descr 'Interior paints' --version 2.5");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("data set created: " + Drive("GDATA/NEW") +
                                   " (stored as C:\\GDATA\\NEW) (data id "));
    // MatchesRegex must match the whole output, so (.|\n)* swallows the earlier lines and the
    // pattern pins the data id as the last thing printed.
    EXPECT_THAT(run.out, MatchesRegex("(.|\n)*\\(data id [0-9]+\\)\n$"));
    for (const char* file : {"CNTS.DBF", "PARAM.DBF", "COLORKEY.DBF"})
        EXPECT_TRUE(fs::exists(Drive("GDATA/NEW/") + file)) << file;
    std::ifstream descr(Drive("GDATA/NEW/FVERS.DAT"));
    std::string line;
    std::getline(descr, line);
    // --version 2.5 comes out with two decimals, and the description follows after two spaces.
    EXPECT_EQ(line, "2.50  Interior paints");  // the version as every description line has it
}

// A bare C: is refused as a drive root. AFILE is a regular file, so neither it nor a path below it
// can become a data set. The checks after the loop confirm that the create without --descr made no
// X directory and that no table landed at the drive root.
TEST_F(ZotoolDataset, RefusesWhatItCannotDo) {
    // The drive directory must exist and hold a plain file for the AFILE cases.
    fs::create_directories(Drive(""));
    std::ofstream(Drive("AFILE")) << "x";
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"dataset create C: --descr X", "(stored as C:) names a drive or root itself"},
        {"dataset select 'C:\\GDATA\\NONE'", "(stored as C:\\GDATA\\NONE) does not exist"},
        {"dataset create 'C:\\AFILE\\DS' --descr X", "cannot be created: "},
        {"dataset create 'C:\\AFILE' --descr X", "(stored as C:\\AFILE) is a file, not a directory"},
        {"dataset check 'C:\\GDATA\\NONE'", "holds no data set"},
        {"dataset create 'C:\\GDATA\\X'", "--descr is required"},
    };
    for (const Case& c : cases) {
        const Outcome run = Zotool(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        EXPECT_THAT(run.out, HasSubstr(c.message)) << c.arguments;
    }
    EXPECT_FALSE(fs::exists(Drive("GDATA/X")));
    EXPECT_FALSE(fs::exists(Drive("PARAM.DBF")));
}

// A host path works as well as a DOS path: the data set is created and then selected under the
// path as given.
TEST_F(ZotoolDataset, SelectsAndChecksAHostDirectory) {
    const std::string dir = ws_.root() + "/native/tint";
    ASSERT_EQ(Zotool("dataset create '" + dir + "' --descr Native").status, 0);

    // --check given to select makes it check while selecting. PARAM.DBF in the output shows the
    // progress named the tables.
    Outcome run = Zotool("dataset select '" + dir + "' --check 1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("data set selected: " + dir));
    EXPECT_THAT(run.out, HasSubstr("PARAM.DBF"));  // the progress showed the tables

    run = Zotool("dataset check '" + dir + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("data set checked: " + dir + ": nothing found"));

    // One stray file turns the check into a finding, reported with exit status 4. Stderr goes to
    // /dev/null, so the output holds exactly the finding line and the summary.
    std::ofstream(dir + "/NOTES.TXT") << "x";
    // Findings are lines of their own on standard output, whatever the progress shows.
    run = Zotool("dataset check '" + dir + "' 2>/dev/null");
    EXPECT_EQ(run.status, 4) << run.out;
    EXPECT_EQ(run.out, dir + "/NOTES.TXT : not a file of the data set\ndata set checked: " + dir +
                           ": files that are not its own (listed above)\n");
}

// A definition as a person writes it: fixed columns, one card per line.
std::string CardLine(const char* section, const char* table, const char* key, const std::string& value) {
    // The format gives the section 8 columns, the table 8, then 2 blank columns and the key 9.
    // %-N.Ns both pads and truncates, so each part keeps its column. For example,
    // CardLine("00000000", "PRODUCTS", "DELETE  =", v) yields "00000000PRODUCTS  DELETE  ="
    // followed by v. The 27 characters plus terminator fit in head.
    char head[64];
    std::snprintf(head, sizeof head, "%-8.8s%-8.8s%-2.2s%-9.9s", section, table, "", key);
    return head + value + "\n";
}

// sample with one formula builds the parent. The definition names parent and child directories, a
// description line, a DELETE rule on PRODUCTS and a PRUNE card in another section.
TEST_F(ZotoolDataset, ChildShowsADefinitionAndBuildsItsChild) {
    const std::string parent = ws_.root() + "/gdata/parent";
    const std::string child = ws_.root() + "/gdata/child";
    ASSERT_EQ(Zotool("sample --formulas 1 '" + parent + "'").status, 0);
    const std::string definition = ws_.root() + "/child.def";
    std::ofstream(definition) << CardLine("00000000", "", "DIR_FROM=", parent)
                              << CardLine("00000000", "", "DIR_TO  =", child)
                              << CardLine("00000000", "", "GDT_DESC=", "1.00  Interior only")
                              << CardLine("00000000", "PRODUCTS", "DELETE  =", "(VAL(ID)=2)")
                              << CardLine("00020000", "", "PRUNE   .", "");

    Outcome run = Zotool("dataset child '" + definition + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    // "rules DELETE  = 1" is how the shown definition reports its DELETE rules.
    EXPECT_THAT(run.out, HasSubstr("child:       " + child));
    EXPECT_THAT(run.out, HasSubstr("rules DELETE  = 1"));
    EXPECT_FALSE(fs::exists(child));  // showing builds nothing

    // Only --build writes. The child gets INTERIOR but not FACADE, while the parent keeps FACADE.
    run = Zotool("dataset child '" + definition + "' --build");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("child data set built: " + child));
    EXPECT_TRUE(fs::exists(child + "/INTERIOR"));
    EXPECT_FALSE(fs::exists(child + "/FACADE"));
    EXPECT_TRUE(fs::exists(parent + "/FACADE"));
    // The built child must then be selectable with a check run.
    run = Zotool("dataset select '" + child + "' --check 16");
    EXPECT_EQ(run.status, 0) << run.out;

    // A child directory holding something else is refused, and left as it was.
    fs::remove_all(child);
    fs::create_directories(child);
    std::ofstream(child + "/notes.txt") << "mine";
    run = Zotool("dataset child '" + definition + "' --build");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("holds something else than a data set: left alone"));
    EXPECT_TRUE(fs::exists(child + "/notes.txt"));

    // A definition file that does not exist is refused with status 1.
    run = Zotool("dataset child '" + ws_.root() + "/none.def'");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("is no child definition that can be read"));
}

// Create names what it found in a non-empty directory and writes nothing there. A second create
// over an existing data set is refused too. --force writes the tables beside the existing file and
// keeps that file.
TEST_F(ZotoolDataset, CreateRefusesADirectoryHoldingAnythingElseUnlessForced) {
    fs::create_directories(Drive("GDATA/BUSY"));
    std::ofstream(Drive("GDATA/BUSY/notes.txt")) << "mine";
    Outcome run = Zotool("dataset create 'C:\\GDATA\\BUSY' --descr X");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("is not empty (it holds notes.txt): nothing written"));
    EXPECT_FALSE(fs::exists(Drive("GDATA/BUSY/PARAM.DBF")));

    // A data set made by create is refused too: its description would be replaced.
    ASSERT_EQ(Zotool("dataset create 'C:\\GDATA\\NEW' --descr First").status, 0);
    run = Zotool("dataset create 'C:\\GDATA\\NEW' --descr Second");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("(it holds a data set (data id "));
    std::ifstream descr(Drive("GDATA/NEW/FVERS.DAT"));
    std::string line;
    std::getline(descr, line);
    // Without --version, the description line starts with 1.00.
    EXPECT_EQ(line, "1.00  First");

    run = Zotool("dataset create 'C:\\GDATA\\BUSY' --descr X --force");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(fs::exists(Drive("GDATA/BUSY/PARAM.DBF")));
    EXPECT_TRUE(fs::exists(Drive("GDATA/BUSY/notes.txt")));
}

// On select, a shop's older table without today's fields is upgraded. Missing fields are added,
// and its extra NOTE column and data are kept. A table sharing no key field with the dictionary is
// refused with status 1 and left byte-for-byte as it was.
TEST_F(ZotoolDataset, SelectKeepsAShopsFieldsRefusesAForeignTableAndSaysWhat) {
    ASSERT_EQ(Zotool("dataset create 'C:\\GDATA\\SHOP' --descr Shop").status, 0);
    // Tables an older release or a shop wrote, without indexes (today's keys may not fit them).
    auto write = [](const char* name, const std::vector<WDBASE_FIELD>& fields, const char* field,
                    const char* value) {
        Wdbase db;
        return db.SetFiles("C:\\GDATA\\SHOP\\", name, 0, nullptr, nullptr) && db.CreateDb(fields.data()) &&
               db.Open() && db.AppendBlank() && db.WriteString(field, value) && db.Close();
    };
    // CANS has ID and DESCR plus NOTE, which the select output reports as the shop's own.
    ASSERT_TRUE(write("cans", {{"ID", 'C', 5, 0, 0}, {"DESCR", 'C', 24, 0, 0}, {"NOTE", 'C', 20, 0, 0}, {}},
                      "NOTE", "blue lid"));
    Outcome run = Zotool("dataset select 'C:\\GDATA\\SHOP'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("tables upgraded:\n  CANS: (1) \"C:\\GDATA\\SHOP\\CANS.DBF\" [added "));
    EXPECT_THAT(run.out, HasSubstr("; kept the shop's own NOTE]"));
    // The dump shows the record came through the upgrade with its NOTE value.
    run = Zotool("table dump '" + Drive("GDATA/SHOP/CANS.DBF") + "'");
    EXPECT_THAT(run.out, HasSubstr("blue lid")) << run.out;

    // UCOAT has NAME and AMOUNT but no ID, the key the refusal names.
    ASSERT_TRUE(write("ucoat", {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 8, 2, 0}, {}}, "NAME", "Anna"));
    const std::string foreign = Drive("GDATA/SHOP/UCOAT.DBF");
    // The foreign file's bytes are kept for comparison after the refused select.
    std::ifstream in(foreign, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run = Zotool("dataset select 'C:\\GDATA\\SHOP'");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("tables left as they were:\n  UCOAT: (-1) "));
    EXPECT_THAT(run.out, HasSubstr("[REFUSED: shares no key field (ID) with the dictionary's structure]"));
    std::ifstream again(foreign, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
}

// Each unreadable definition gives status 1 and a reason: a missing file, a fourth line of 27 +
// 5000 = 5027 characters against the 4095 limit, and a file with no DIR_TO card.
TEST_F(ZotoolDataset, ChildSaysWhyADefinitionCannotBeRead) {
    const std::string longLine = ws_.root() + "/long.def";
    std::ofstream(longLine) << CardLine("00000000", "", "DIR_FROM=", "C:\\GDATA\\A")
                            << CardLine("00000000", "", "DIR_TO  =", "C:\\GDATA\\B")
                            << CardLine("00000000", "", "GDT_DESC=", "1.00  X")
                            << CardLine("00000000", "CNTS", "DELETE  =", std::string(5000, 'x'));
    const std::string noChild = ws_.root() + "/nochild.def";
    std::ofstream(noChild) << CardLine("00000000", "", "DIR_FROM=", "C:\\GDATA\\A")
                           << CardLine("00000000", "", "GDT_DESC=", "1.00  X");
    struct Case {
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {ws_.root() + "/none.def", "it cannot be read"},
        {longLine, "it holds a line longer than 4095 characters (line 4)"},
        {noChild, "it names no child directory (no DIR_TO  = card)"},
    };
    for (const Case& c : cases) {
        const Outcome run = Zotool("dataset child '" + c.file + "'");
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_THAT(run.out, HasSubstr("is no child definition that can be read: " + std::string(c.reason)));
    }
}

// A rule naming a table no data set has (CNTZ) makes --build end with status 3, quoting the rule
// card. --ignore-unused-rules turns that into status 0 while still reporting the rule.
TEST_F(ZotoolDataset, ChildListsRulesThatApplyNowhereAndFailsUnlessTold) {
    const std::string parent = ws_.root() + "/gdata/parent";
    const std::string child = ws_.root() + "/gdata/child";
    ASSERT_EQ(Zotool("sample --formulas 1 '" + parent + "'").status, 0);
    const std::string definition = ws_.root() + "/child.def";
    const std::string misspelt = CardLine("00000000", "CNTZ", "DELETE  =", "(VAL(ID)=2)");
    std::ofstream(definition) << CardLine("00000000", "", "DIR_FROM=", parent)
                              << CardLine("00000000", "", "DIR_TO  =", child)
                              << CardLine("00000000", "", "GDT_DESC=", "1.00  Interior only") << misspelt;

    Outcome run = Zotool("dataset child '" + definition + "' --build");
    EXPECT_EQ(run.status, 3) << run.out;
    // The message quotes the card as written, so the newline CardLine added is cut off.
    const std::string card = misspelt.substr(0, misspelt.size() - 1);  // without its line end
    EXPECT_THAT(run.out, HasSubstr("rule applied to no table: " + card +
                                   ": no table of a data set is called \"CNTZ\""));
    EXPECT_THAT(run.out, HasSubstr("1 rule(s) applied to no table (--ignore-unused-rules accepts that)"));
    run = Zotool("dataset child '" + definition + "' --build --ignore-unused-rules");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("rule applied to no table: "));
}

}  // namespace
