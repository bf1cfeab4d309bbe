// `zotool datasets` as a person runs it: against the workstation's DATACTL.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "registry/datactl.h"
#include "support/dataset_builder.h"

namespace {

namespace fs = std::filesystem;

class ZotoolDatasetsTest : public ::testing::Test {
  protected:
    // $ZOTOOL, else the zotool of the build these tests belong to.
    void SetUp() override {
        if (const char* zotool = std::getenv("ZOTOOL")) {
            zotool_ = zotool;
        } else {
#ifdef ZO_BINARY_DIR
            zotool_ = ZO_BINARY_DIR "/tools/zotool/zotool";
#else
            GTEST_SKIP() << "no zotool to run";
#endif
        }
        ASSERT_TRUE(fs::exists(zotool_)) << zotool_;
    }

    // Runs zotool with `args`; its standard output, and its exit status in *status.
    std::string Run(const std::string& args, int* status) {
        std::string output;
        FILE* pipe = popen((zotool_ + " " + args + " 2>&1").c_str(), "r");
        if (pipe == nullptr) return output;
        char buffer[512];
        while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
        *status = pclose(pipe);
        return output;
    }

    testing_support::ScopedWorkstation ws_;
    std::string zotool_;
};

TEST_F(ZotoolDatasetsTest, ListsDrivePathsAndHostPaths) {
    const std::string native = ws_.root() + "/native/tint";
    fs::create_directories(native);
    fs::create_directories(ws_.root() + "/c/GDATA/01");
    ASSERT_EQ(Zo_UpdateDatactl(1, 0, "C:\\GDATA\\01\\", "Drive data"), 2);
    ASSERT_EQ(Zo_UpdateDatactl(2, 10, (native + "/").c_str(), "Native data"), 2);
    ASSERT_EQ(Zo_UpdateDatactl(3, 0, "C:\\GONE\\", "Vanished"), 2);

    int status = -1;
    const std::string listing = Run("datasets", &status);
    EXPECT_EQ(status, 0) << listing;
    EXPECT_NE(listing.find("         1          1 yes    C:\\GDATA\\01\\"), std::string::npos) << listing;
    EXPECT_NE(listing.find("         2         10 yes    " + native + "/"), std::string::npos) << listing;
    EXPECT_NE(listing.find("         3          3 no     C:\\GONE\\"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Native data"), std::string::npos);
}

TEST_F(ZotoolDatasetsTest, RegistersADirectory) {
    int status = -1;
    std::string out = Run("datasets", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("No data sets registered"), std::string::npos) << out;

    const std::string dir = ws_.root() + "/sets/one";
    fs::create_directories(dir);
    out = Run("datasets register " + dir + " --descr First", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "data set 1 registered: " + dir + "/\n");
    out = Run("datasets register " + dir + " --id 1", &status);
    EXPECT_EQ(out, "data set 1 updated: " + dir + "/\n");

    std::string path;
    std::string descr;
    EXPECT_EQ(Zo_DataPath(1, path, descr), 1);
    EXPECT_EQ(path, dir + "/");

    out = Run("datasets register " + ws_.root() + "/missing", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("is not a directory"), std::string::npos) << out;
}

}  // namespace
