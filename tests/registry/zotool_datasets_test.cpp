// `zotool datasets` as a person runs it: against the workstation's DATACTL.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/host_path.h"
#include "registry/datactl.h"
#include "registry/locations.h"
#include "support/dataset_builder.h"

namespace {

namespace fs = std::filesystem;

// Runs zotool as a child process while ws_ provides the workstation; tests compare the printed
// text and, through the registry functions, what zotool left in DATACTL.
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
            // Without ZOTOOL and without a build directory there is nothing to run, so the test is
            // skipped rather than failed.
            GTEST_SKIP() << "no zotool to run";
#endif
        }
        ASSERT_TRUE(fs::exists(zotool_)) << zotool_;
    }

    // Runs zotool with `args`; its standard output, and its exit status in *status.
    std::string Run(const std::string& args, int* status) {
        std::string output;
        // Standard error is merged into the pipe so refusal messages are captured with the normal
        // output.
        FILE* pipe = popen((zotool_ + " " + args + " 2>&1").c_str(), "r");
        // If the process cannot start, the result is empty and *status keeps whatever the caller
        // set, which is why callers start it at -1.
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
    // Registers three data sets: a drive path that exists in the workstation, a host path, and a
    // drive path with no directory; each call returns 2.
    ASSERT_EQ(Zo_UpdateDatactl(1, 0, "C:\\GDATA\\01\\", "Drive data"), 2);
    ASSERT_EQ(Zo_UpdateDatactl(2, 10, (native + "/").c_str(), "Native data"), 2);
    ASSERT_EQ(Zo_UpdateDatactl(3, 0, "C:\\GONE\\", "Vanished"), 2);

    int status = -1;
    const std::string listing = Run("datasets", &status);
    EXPECT_EQ(status, 0) << listing;
    // Each row gives the data id, the absolute id, whether the directory exists, then the path, in
    // fixed-width columns. Set 2 shows 10 from its second argument, while sets 1 and 3, given 0,
    // show their own id.
    EXPECT_NE(listing.find("         1          1 yes    C:\\GDATA\\01\\"), std::string::npos) << listing;
    EXPECT_NE(listing.find("         2         10 yes    " + native + "/"), std::string::npos) << listing;
    EXPECT_NE(listing.find("         3          3 no     C:\\GONE\\"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Native data"), std::string::npos);
}

// A data set is registered once, under an id of its own; a directory that is no data set, one
// registered already, an id another data set holds and a description DATACTL would cut are refused,
// each with its reason, and leave DATACTL as it was.
TEST_F(ZotoolDatasetsTest, RegistersADataSetOnceAndRefusesWhatItCannotTakeWhole) {
    // An empty DATACTL lists as an empty JSON array.
    int status = -1;
    EXPECT_EQ(Run("datasets --json", &status), "[]\n");
    EXPECT_EQ(status, 0);

    const std::string one = ws_.root() + "/sets/one", two = ws_.root() + "/sets/two";
    const std::string empty = ws_.root() + "/sets/empty";
    for (const std::string& dir : {one, two, empty}) fs::create_directories(dir);
    // A directory counts as a data set when it holds CNTS.DBF, so an empty file is enough; the
    // directory named empty lacks it.
    for (const std::string& dir : {one, two}) std::fclose(std::fopen((dir + "/CNTS.DBF").c_str(), "w"));
    std::string out = Run("datasets register " + one + " --descr First", &status);
    EXPECT_EQ(status, 0) << out;
    // The first registration gets id 1, and the path is printed with a trailing slash added.
    EXPECT_EQ(out, "data set 1 registered: " + one + "/\n");
    // DATACTL's bytes are kept so each refusal can be checked to leave the file exactly as it was.
    const std::string datactl = platform::HostPathOrEmpty(LocalDirectory() + "DATACTL.DBF");
    std::ifstream before_file(datactl, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(before_file), {}};

    // The refusals cover the same directory again, also with a trailing slash and a new id. They
    // also cover a directory without CNTS.DBF, an id already in use, a 33-character description
    // over the limit of 32, and a path that does not exist.
    const struct {
        std::string args, reason;
    } refused[] = {
        {one, "is registered already, as data set 1"},
        {one + "/ --id 7", "is registered already, as data set 1"},
        {empty, "holds no data set (no colorant table CNTS.DBF)"},
        {two + " --id 1", "cannot take data id 1: another data set is registered under it"},
        {two + " --descr \"" + std::string(33, 'x') + "\"", "at most 32 characters"},
        {ws_.root() + "/missing", "is not a directory"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args);
        out = Run("datasets register " + c.args, &status);
        EXPECT_NE(status, 0);
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        std::ifstream after_file(datactl, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after_file), {}), before) << "DATACTL unchanged";
    }

    // Exactly 32 characters is accepted, and the next free id is 2.
    out = Run("datasets register " + two + " --descr \"" + std::string(32, 'y') + "\"", &status);
    EXPECT_EQ(out, "data set 2 registered: " + two + "/\n");
    std::string path, descr;
    EXPECT_EQ(Zo_DataPath(2, path, descr), 1);
    EXPECT_EQ(path, two + "/");
    EXPECT_EQ(descr, std::string(32, 'y'));
    // The JSON lists both sets in id order with full paths, descriptions and an empty slave_ids.
    EXPECT_EQ(Run("datasets --json", &status),
              "[\n{\"data_id\": 1, \"abs_data_id\": 1, \"exists\": true, \"path\": \"" + one +
                  "/\", \"descr\": \"First\", \"slave_ids\": \"\"},\n{\"data_id\": 2, \"abs_data_id\": 2, "
                  "\"exists\": true, \"path\": \"" +
                  two + "/\", \"descr\": \"" + std::string(32, 'y') + "\", \"slave_ids\": \"\"}\n]\n");
}

// Programs registering data sets at the same moment all succeed, each under an id of its own.
TEST_F(ZotoolDatasetsTest, ProgramsRegisteringAtOnceEachGetAnIdOfTheirOwn) {
    constexpr int kPrograms = 4;
    std::string command;
    for (int i = 0; i < kPrograms; ++i) {
        const std::string dir = ws_.root() + "/sets/" + std::to_string(i);
        fs::create_directories(dir);
        std::fclose(std::fopen((dir + "/CNTS.DBF").c_str(), "w"));
        // All registrations start in the background from one shell line, each writing to its own
        // output file; the trailing wait makes system return only after every one has finished.
        command += zotool_ + " datasets register " + dir + " > " + dir + ".out 2>&1 & ";
    }
    ASSERT_EQ(std::system((command + "wait").c_str()), 0);
    std::set<uint32_t> ids;
    for (int i = 0; i < kPrograms; ++i) {
        std::ifstream out(ws_.root() + "/sets/" + std::to_string(i) + ".out");
        const std::string text{std::istreambuf_iterator<char>(out), {}};
        // Each output must start with the success line, whose id begins at character 9, right
        // after "data set ".
        EXPECT_EQ(text.rfind("data set ", 0), 0u) << text;
        ids.insert(static_cast<uint32_t>(std::strtoul(text.c_str() + 9, nullptr, 10)));
    }
    // Four distinct ids from 1 to 4 show that no two programs took the same id and none was
    // skipped.
    EXPECT_EQ(ids, (std::set<uint32_t>{1, 2, 3, 4}));
    for (uint32_t id : ids) {
        std::string path, descr;
        EXPECT_EQ(Zo_DataPath(id, path, descr), 1) << id;
    }
}

}  // namespace
