// `zotool sample`: why a directory cannot take the sample, and under which id and where each
// sample is registered, so that a second one never takes over the first one's registration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "registry/datactl.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "support/scoped_env.h"
#include "zotool_run.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using zotool_test::Outcome;
using zotool_test::Zotool;

class ZotoolSample : public ::testing::Test {
  protected:
    // A few formulas keep the runs short; the ids are what matters here.
    Outcome Sample(const std::string& dir, const std::string& more = "") {
        return Zotool("sample --formulas 1 '" + dir + "' " + more);
    }

    // The DATAID the data set in `dir` claims in its settings table.
    static std::string ClaimedId(const std::string& dir) {
        Wdbase param;
        const char* name = "PARAM";
        const char* key = "KEY";
        if (!param.SetFiles(dir.c_str(), "PARAM", 1, &name, &key) || !param.Open()) return "no PARAM";
        param.SelectIdx(1);
        const std::string id = param.Seek("DATAID") == 1 ? param.Read("VALUE", 1, 1) : "no DATAID";
        param.Close();
        return id;
    }

    static std::string RegisteredPath(uint32_t id) {
        std::string path, descr;
        return Zo_DataPath(id, path, descr) == 1 ? path : "not registered";
    }

    testing_support::ScopedWorkstation ws_;  // zotool inherits its ZO_ROOT and LOCALDIR
    testing_support::ScopedEnv appdir_{"ZO_APPDIR", std::string(ZO_SOURCE_DIR) + "/data/"};
    std::string datactl_ = ws_.root() + "/c/LOCAL/DATACTL.DBF (stored as C:\\LOCAL\\DATACTL.DBF)";
};

TEST_F(ZotoolSample, SaysWhyADirectoryCannotBeCreated) {
    const std::string file = ws_.root() + "/file";
    std::ofstream(file) << "x";
    const std::string long_name(300, 'n');
    const std::pair<std::string, std::string> cases[] = {
        {file, file + " is a file, not a directory"},
        {file + "/sub", file + " is a file, not a directory"},
        {ws_.root() + "/" + long_name + "/x", ws_.root() + "/" + long_name + ": File name too long"},
    };
    for (const auto& [dir, why] : cases) {
        const Outcome run = Sample(dir);
        EXPECT_EQ(run.status, 1) << dir;
        EXPECT_EQ(run.out, "zotool sample: cannot create the data set's directory: " + why + "\n");
    }
    EXPECT_FALSE(fs::exists(ws_.root() + "/c/LOCAL"));  // nothing was registered, nor DATACTL made
}

TEST_F(ZotoolSample, ASecondSampleTakesTheNextFreeId) {
    const std::string first = ws_.root() + "/first/";
    const std::string second = ws_.root() + "/second/";
    Outcome run = Sample(first);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("\n  data id 3014567800, registered in " + datactl_ + "\n"));

    run = Sample(second);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("sample data set \"Sample tinting data\" in " + second + "\n"));
    EXPECT_THAT(run.out, HasSubstr("\n  data id 3014567801 (the sample's own id 3014567800 is taken), "
                                   "registered in " +
                                   datactl_ + "\n"));
    EXPECT_EQ(RegisteredPath(3014567800u), first);
    EXPECT_EQ(RegisteredPath(3014567801u), second);
    EXPECT_EQ(ClaimedId(first), "3014567800");
    EXPECT_EQ(ClaimedId(second), "3014567801");
    // Both are copies of one data set, so they share its absolute id.
    EXPECT_EQ(Zo_GetAbsDataId(3014567801u), 1234567890u);

    // Written again into its emptied directory, a sample keeps the id given to that directory.
    fs::remove_all(first);
    run = Sample(first);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("\n  data id 3014567800, registered in"));
    EXPECT_EQ(RegisteredPath(3014567801u), second);
}

TEST_F(ZotoolSample, AChosenIdIsTakenOnlyWhenFree) {
    const std::string chosen = ws_.root() + "/chosen/";
    Outcome run = Sample(chosen, "--id 7");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("\n  data id 7, registered in"));
    EXPECT_EQ(ClaimedId(chosen), "7");
    EXPECT_EQ(RegisteredPath(7), chosen);

    const std::string refused = ws_.root() + "/refused/";
    run = Sample(refused, "--id 7");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "zotool sample: data id 7 is already registered in DATACTL\n");
    EXPECT_FALSE(fs::exists(refused));
    EXPECT_EQ(RegisteredPath(7), chosen);
}

TEST_F(ZotoolSample, WithoutRegisteringDatactlIsNotMade) {
    const std::string dir = ws_.root() + "/alone/";
    const Outcome run = Sample(dir, "--no-register");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("\n  data id 3014567800, not registered\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("stored as")));
    EXPECT_FALSE(fs::exists(ws_.root() + "/c/LOCAL/DATACTL.DBF"));
}

}  // namespace
