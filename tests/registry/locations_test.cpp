/*
 * Checks how the registry resolves its directories: the fixed data root, the local directory from
 * LOCALDIR, the dispenser directory from DSP or the working directory, and the RTM configuration
 * directory from RTMCONFIGDIR or a home fallback. Tests that touch the disk run inside a
 * ScopedWorkstation, where a drive path such as C:\WORK shows up on the host under root()/c/WORK.
 * ScopedEnv sets or clears one variable for its own scope. The configuration tests route platform
 * trace output into g_traced so warnings can be compared word for word.
 */
#include "registry/locations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/trace.h"
#include "support/dataset_builder.h"
#include "support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::ScopedWorkstation;

TEST(LocationsTest, DataDirIsTheDefaultRoot) {
    // Starts non-empty, so the assertion shows that the call replaces the string rather than
    // appending to it.
    std::string dir = "old";
    EXPECT_EQ(Zo_DataDir(dir), 1);
    EXPECT_EQ(dir, "c:\\gdata\\");
}

TEST(LocationsTest, LocalPathFollowsLocaldir) {
    ScopedWorkstation ws;
    struct Case {
        std::optional<std::string> env;
        const char* expected;
    };
    // Each case pairs a LOCALDIR value with the expected path. Trailing spaces and tabs are
    // trimmed and one backslash is appended, and an existing trailing backslash is not doubled. An
    // empty value gives just a backslash, and an unset variable falls back to c:\local\.
    const Case cases[] = {
        {std::string("C:\\WORK \t"), "C:\\WORK\\"},
        {std::string("C:\\WORK\\"), "C:\\WORK\\"},
        {std::string(""), "\\"},
        {std::nullopt, "c:\\local\\"},
    };
    for (const Case& c : cases) {
        ScopedEnv localdir("LOCALDIR", c.env);
        std::string path;
        EXPECT_EQ(Zo_LocalPath(path), 1);
        EXPECT_EQ(path, c.expected);
    }
    // The local directory is created on the way (one level).
    EXPECT_TRUE(fs::is_directory(ws.root() + "/c/WORK"));
    EXPECT_TRUE(fs::is_directory(ws.root() + "/c/local"));
}

TEST(LocationsTest, LocalPathKeepsAHostDirectory) {
    ScopedWorkstation ws;
    // A host path that already ends in a slash comes back unchanged, with no backslash added, and
    // its directory is created.
    const std::string dir = ws.root() + "/native/";
    ScopedEnv localdir("LOCALDIR", dir);
    std::string path;
    Zo_LocalPath(path);
    EXPECT_EQ(path, dir);
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(LocationsTest, DispenserDirectoryPrefersDspThenTheWorkingDirectory) {
    ScopedWorkstation ws;
    std::string path;
    {
        // DSP wins over everything and is trimmed and terminated like LOCALDIR, but unlike
        // LOCALDIR its directory is not created.
        ScopedEnv dsp("DSP", "D:\\DSP ");
        EXPECT_EQ(Zo_LocalPathEx(path), 1);
        EXPECT_EQ(path, "D:\\DSP\\");
        EXPECT_FALSE(fs::exists(ws.root() + "/d"));  // nothing is created for DSP
    }
    EXPECT_EQ(Zo_LocalPathEx(path), 1);
    EXPECT_EQ(path, "C:\\LOCAL\\");

    // The working directory is changed for the table checks and restored at the end; only EXPECT
    // checks sit in between, so a failure does not skip the restore.
    const fs::path old_cwd = fs::current_path();
    fs::current_path(ws.root());
    std::ofstream("disps.dbf") << "";
    EXPECT_EQ(Zo_LocalPathEx(path), 1);
    EXPECT_EQ(path, "C:\\LOCAL\\");  // both tables are needed
    // With disps.dbf in lower case and TANKS.DBF in upper case both present, the result becomes
    // the empty, relative path.
    std::ofstream("TANKS.DBF") << "";
    EXPECT_EQ(Zo_LocalPathEx(path), 1);
    EXPECT_EQ(path, "");
    fs::current_path(old_cwd);
}

// Every trace text sent while a ConfigDirTest runs, in order; Collect ignores the level and
// context arguments.
std::vector<std::string> g_traced;
void Collect(const char* text, int, void*) { g_traced.emplace_back(text); }

class ConfigDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_traced.clear();
        platform::SetTraceCallback(Collect, nullptr);
    }
    // Unhooks Collect so no trace sent after the fixture ends reaches g_traced.
    void TearDown() override { platform::SetTraceCallback(nullptr, nullptr); }
    ScopedWorkstation ws_;
};

TEST_F(ConfigDirTest, RtmConfigDirIsCreatedOrRefused) {
    const std::string wanted = ws_.root() + "/rtm";
    // RTMCONFIGDIR names a directory whose parent exists: it is created and returned as given,
    // with no separator appended.
    ScopedEnv env("RTMCONFIGDIR", wanted);
    std::string dir;
    EXPECT_EQ(Zo_RtmLocalConfigurationDirectory(dir), 1);
    EXPECT_EQ(dir, wanted);
    EXPECT_TRUE(fs::is_directory(wanted));

    // Shadows the outer ScopedEnv. The parent is missing and only the last level is made, so the
    // call returns 0 and traces a warning.
    ScopedEnv deep("RTMCONFIGDIR", ws_.root() + "/missing/rtm");
    EXPECT_EQ(Zo_RtmLocalConfigurationDirectory(dir), 0);
    ASSERT_FALSE(g_traced.empty());
    EXPECT_EQ(g_traced.back(), "\nWARNING: Can't create directory specified in RTMCONFIGDIR");
}

TEST_F(ConfigDirTest, FallsBackToTheHomeDirectory) {
    // When the shared directory exists, the home fallback is never reached, so the test cannot
    // run.
    if (fs::is_directory("/var/color/vedoredu/")) GTEST_SKIP() << "shared configuration directory present";
    std::string dir;
    EXPECT_EQ(Zo_RtmLocalConfigurationDirectory(dir), 1);
    EXPECT_EQ(dir, ws_.root() + "/home/vedoredu");
    EXPECT_TRUE(fs::is_directory(dir));
    // Exactly one trace is expected on the fallback path: the warning about the shared directory.
    ASSERT_EQ(g_traced.size(), 1u);
    EXPECT_EQ(g_traced[0], "\nWARNING: The /var/color/vedoredu directory is inaccessible?");
}

}  // namespace
