// `zotool dataset create|select|check|child`: result lines, exit codes and what lands on disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/dataset_builder.h"
#include "zotool_run.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::MatchesRegex;
using zotool_test::Outcome;
using zotool_test::Zotool;

class ZotoolDataset : public ::testing::Test {
  protected:
    std::string Drive(const std::string& below) const { return ws_.root() + "/c/" + below; }

    testing_support::ScopedWorkstation ws_;  // zotool inherits its ZO_ROOT and LOCALDIR
};

TEST_F(ZotoolDataset, CreateMakesAndSelectsADataSet) {
    const Outcome run = Zotool("dataset create 'C:\\GDATA\\NEW' --descr 'Interior paints' --version 2.5");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("data set created: " + Drive("GDATA/NEW") +
                                   " (stored as C:\\GDATA\\NEW) (data id "));
    EXPECT_THAT(run.out, MatchesRegex("(.|\n)*\\(data id [0-9]+\\)\n$"));
    for (const char* file : {"CNTS.DBF", "PARAM.DBF", "COLORKEY.DBF"})
        EXPECT_TRUE(fs::exists(Drive("GDATA/NEW/") + file)) << file;
    std::ifstream descr(Drive("GDATA/NEW/FVERS.DAT"));
    std::string line;
    std::getline(descr, line);
    EXPECT_EQ(line, "2.50  Interior paints");  // the version as every description line has it
}

TEST_F(ZotoolDataset, RefusesWhatItCannotDo) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"dataset create C: --descr X", "(stored as C:) is no directory a data set can be in"},
        {"dataset select 'C:\\GDATA\\NONE'", "is no directory a data set can be in"},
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

TEST_F(ZotoolDataset, SelectsAndChecksAHostDirectory) {
    const std::string dir = ws_.root() + "/native/tint";
    ASSERT_EQ(Zotool("dataset create '" + dir + "' --descr Native").status, 0);

    Outcome run = Zotool("dataset select '" + dir + "' --check 1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("data set selected: " + dir));
    EXPECT_THAT(run.out, HasSubstr("PARAM.DBF"));  // the progress showed the tables

    run = Zotool("dataset check '" + dir + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("data set checked: " + dir + ": nothing found"));

    std::ofstream(dir + "/NOTES.TXT") << "x";
    run = Zotool("dataset check '" + dir + "'");
    EXPECT_EQ(run.status, 4) << run.out;
    EXPECT_THAT(run.out, HasSubstr("NOTES.TXT : not a file of the data set"));
    EXPECT_THAT(run.out, HasSubstr("files that are not its own"));
}

// A definition as a person writes it: fixed columns, one card per line.
std::string CardLine(const char* section, const char* table, const char* key, const std::string& value) {
    char head[64];
    std::snprintf(head, sizeof head, "%-8.8s%-8.8s%-2.2s%-9.9s", section, table, "", key);
    return head + value + "\n";
}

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
    EXPECT_THAT(run.out, HasSubstr("child:       " + child));
    EXPECT_THAT(run.out, HasSubstr("rules DELETE  = 1"));
    EXPECT_FALSE(fs::exists(child));  // showing builds nothing

    run = Zotool("dataset child '" + definition + "' --build");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("child data set built: " + child));
    EXPECT_TRUE(fs::exists(child + "/INTERIOR"));
    EXPECT_FALSE(fs::exists(child + "/FACADE"));
    EXPECT_TRUE(fs::exists(parent + "/FACADE"));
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

    run = Zotool("dataset child '" + ws_.root() + "/none.def'");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("is no child definition that can be read"));
}

}  // namespace
