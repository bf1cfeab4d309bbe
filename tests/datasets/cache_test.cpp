#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "datasets/cache_files.h"
#include "datasets/cache_path.h"
#include "platform/file_system.h"
#include "support/dataset_builder.h"
#include "support/faulty_file_system.h"
#include "support/scoped_env.h"

namespace {

using testing_support::FaultyFileSystem;
using testing_support::ScopedEnv;

// The expected paths below place this id as the levels 3 and 4567805, and its files are named
// SRV_3_4567805.
constexpr const char* kIdText = "3014567805";

class CacheTest : public ::testing::Test {
  protected:
    // Reads the host file behind a stored path in binary mode, so line ends are compared byte for
    // byte.
    std::string HostText(const std::string& stored) {
        std::ifstream in(ws_.Host(stored), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testing_support::ScopedWorkstation ws_;
};

TEST_F(CacheTest, DefaultCacheDirectoryAndDataSetLevels) {
    std::string path;
    // A return of 1 means the path was built, and IsDirectory then confirms that the directories
    // were created on disk.
    EXPECT_EQ(Zo_CachePath(path, "SRV", kIdText), 1);
    EXPECT_EQ(path, "c:\\wuser\\DBFCache\\SRV\\3\\4567805\\");
    EXPECT_TRUE(platform::IsDirectory(path));

    // Without both texts: the cache directory itself.
    EXPECT_EQ(Zo_CachePath(path, nullptr, nullptr), 1);
    EXPECT_EQ(path, "c:\\wuser\\DBFCache\\");
    EXPECT_EQ(Zo_CachePath(path, "SRV", nullptr), 1);
    EXPECT_EQ(path, "c:\\wuser\\DBFCache\\");

    std::string file;
    ASSERT_TRUE(CacheFileName(file, "SRV", kIdText, "GRP"));
    EXPECT_EQ(file, "c:\\wuser\\DBFCache\\SRV_3_4567805.GRP");
    // The dot in the server name becomes an underscore in the file name: db.example gives
    // db_example.
    ASSERT_TRUE(CacheFileName(file, "db.example", kIdText, "ITM"));
    EXPECT_EQ(file, "c:\\wuser\\DBFCache\\db_example_3_4567805.ITM");

    // The group file of the data set is that file.
    ASSERT_TRUE(Zo_WriteGDataUserDataGroup({"********line"}, kIdText, "SRV"));
    EXPECT_EQ(HostText("c:\\wuser\\DBFCache\\SRV_3_4567805.GRP"), "********line\n");
}

TEST_F(CacheTest, CacheDirectoryFromTheEnvironment) {
    struct Case {
        const char* value;
        const char* path;
    } cases[] = {
        {"  D:\\CACHE  ", "D:\\CACHE\\SRV\\3\\4567805\\"},
        {"D:\\CACHE\\", "D:\\CACHE\\SRV\\3\\4567805\\"},
        {"   ", "c:\\wuser\\DBFCache\\SRV\\3\\4567805\\"},  // blank counts as unset
    };
    for (const Case& c : cases) {
        ScopedEnv cache("CACHEDIR", std::string(c.value));
        std::string path;
        EXPECT_EQ(Zo_CachePath(path, "SRV", kIdText), 1) << c.value;
        EXPECT_EQ(path, c.path);
        EXPECT_TRUE(platform::IsDirectory(path)) << c.path;
    }
    ScopedEnv cache("CACHEDIR", std::string("D:\\CACHE"));
    std::string file;
    // File names follow the configured directory too, not only the per-id directories.
    ASSERT_TRUE(CacheFileName(file, "SRV", kIdText, "INF"));
    EXPECT_EQ(file, "D:\\CACHE\\SRV_3_4567805.INF");
}

// Refused inputs include an empty server, ".", "..", any slash, backslash or "..", and ids that
// are empty, as short as "301", or that start with a dot or separator.
TEST_F(CacheTest, NamesThatWouldLeaveTheCacheAreRefused) {
    struct Case {
        const char* server;
        const char* idText;
    } cases[] = {
        {"..", kIdText},       {"a/b", kIdText},      {"a\\b", kIdText},
        {"", kIdText},         {".", kIdText},        {"x..y", kIdText},
        {"SRV", "30..567805"}, {"SRV", "301/567805"}, {"SRV", "301\\567805"},
        {"SRV", ".014567805"}, {"SRV", "301"},        {"SRV", "301."},
        {"SRV", ""},           {"SRV", "/014567805"},
    };
    const std::filesystem::path root = ws_.root();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " / " + c.idText);
        std::string path = "stale";
        EXPECT_EQ(Zo_CachePath(path, c.server, c.idText), 0);
        // A refusal also clears the output, so the "stale" text cannot be mistaken for a path.
        EXPECT_EQ(path, "");
        std::string file = "stale";
        EXPECT_FALSE(CacheFileName(file, c.server, c.idText, "GRP"));
        EXPECT_EQ(file, "");
        EXPECT_FALSE(Zo_WriteCacheInfo({"x"}, c.idText, c.server));
    }
    // Nothing was made beside or above the cache directory.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(entry.path().extension() != ".INF") << entry.path();
        EXPECT_NE(name, "567805") << entry.path();
    }
}

TEST_F(CacheTest, CacheFilesAreWrittenAndReadLineByLine) {
    // The lines include an empty one, one with surrounding blanks and one of 1500 characters, and
    // every one must come back unchanged.
    const std::vector<std::string> lines = {"first", "", "  third  ", std::string(1500, 'x')};
    struct Files {
        bool (*write)(const std::vector<std::string>&, const std::string&, const char*);
        bool (*read)(std::vector<std::string>&, const std::string&, const char*);
        const char* file;
    } files[] = {
        {Zo_WriteCacheInfo, Zo_ReadCacheInfo, "c:\\wuser\\DBFCache\\SRV_3_4567805.INF"},
        {Zo_WriteGDataUserDataGroup, Zo_ReadGDataUserDataGroup, "c:\\wuser\\DBFCache\\SRV_3_4567805.GRP"},
        {Zo_WriteGDataUserDataItem, Zo_ReadGDataUserDataItem, "c:\\wuser\\DBFCache\\SRV_3_4567805.ITM"},
    };
    for (const Files& f : files) {
        SCOPED_TRACE(f.file);
        ASSERT_TRUE(f.write(lines, kIdText, "SRV"));
        // The read replaces the vector's contents: "stale" must not survive.
        std::vector<std::string> read = {"stale"};
        ASSERT_TRUE(f.read(read, kIdText, "SRV"));
        EXPECT_EQ(read, lines);
        EXPECT_EQ(HostText(f.file), "first\n\n  third  \n" + std::string(1500, 'x') + "\n");
    }
    // A file written on the original platform: CR LF line ends, the last line without one.
    std::ofstream(ws_.Host("c:\\wuser\\DBFCache\\SRV_3_4567805.INF"), std::ios::binary) << "a\r\nb\r\nc";
    std::vector<std::string> read;
    ASSERT_TRUE(Zo_ReadCacheInfo(read, kIdText, "SRV"));
    EXPECT_EQ(read, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CacheTest, LocalDataSetsHaveNoCacheFiles) {
    // Null, empty and localhost in any letter case all count as local, so reads fail and clear the
    // list, and writes fail.
    for (const char* server : {static_cast<const char*>(nullptr), "", "localhost", "LocalHost"}) {
        SCOPED_TRACE(server ? server : "null");
        std::vector<std::string> lines = {"stale"};
        EXPECT_FALSE(Zo_ReadCacheInfo(lines, kIdText, server));
        EXPECT_TRUE(lines.empty());
        EXPECT_FALSE(Zo_WriteGDataUserDataItem({"x"}, kIdText, server));
    }
    std::vector<std::string> lines = {"stale"};
    // An empty id text fails the same way even with a real server.
    EXPECT_FALSE(Zo_ReadGDataUserDataGroup(lines, "", "SRV"));
    EXPECT_TRUE(lines.empty());
    // A file that is not there.
    EXPECT_FALSE(Zo_ReadGDataUserDataItem(lines, kIdText, "SRV"));
}

TEST_F(CacheTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::vector<std::string> before = {"old one", "old two"};
    const std::vector<std::string> after = {"new one", "new two", "new three"};
    const std::string file = "c:\\wuser\\DBFCache\\SRV_3_4567805.GRP";
    ASSERT_TRUE(Zo_WriteGDataUserDataGroup(before, kIdText, "SRV"));
    const std::string oldText = HostText(file);
    ASSERT_EQ(oldText, "old one\nold two\n");
    for (FaultyFileSystem::Fault fault :
         {FaultyFileSystem::Fault::kFail, FaultyFileSystem::Fault::kShortWrite,
          FaultyFileSystem::Fault::kCrash}) {
        // The fault is armed at call 1, then 2, and so on, until a write completes without it
        // firing; by then every system call of the write has been failed once, and 20 bounds the
        // loop.
        for (int call = 1;; ++call) {
            SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + " at call " +
                         std::to_string(call));
            ASSERT_LT(call, 20);
            // Rewrites the old content first, so each iteration starts from the same file.
            ASSERT_TRUE(Zo_WriteGDataUserDataGroup(before, kIdText, "SRV"));
            bool written = false;
            bool renamed = false;
            {
                FaultyFileSystem files;
                // Arms the fault for the call-th system call, with ENOSPC as the reported error.
                files.Arm(call, fault, ENOSPC);
                written = Zo_WriteGDataUserDataGroup(after, kIdText, "SRV");
                if (!files.Fired()) {
                    EXPECT_TRUE(written);  // past the last call that could fail
                    break;
                }
                // The new file is in place once its rename went through.
                for (const std::string& done : files.Log()) {
                    // A logged rename that is not the faulted call succeeded, so the new file had
                    // already replaced the old one.
                    if (done.rfind("rename", 0) == 0 && done != files.FaultedCall()) renamed = true;
                }
            }
            const std::string text = HostText(file);
            // Before the rename, a failed write must return false and leave the old text byte for
            // byte; after it, the file holds the new text.
            if (!renamed) {
                EXPECT_FALSE(written);
                EXPECT_EQ(text, oldText);
            } else {
                EXPECT_EQ(text, "new one\nnew two\nnew three\n");  // only the directory sync failed
            }
        }
    }
    std::vector<std::string> lines;
    // The last iteration ran without a fault, so reading back gives the three new lines.
    ASSERT_TRUE(Zo_ReadGDataUserDataGroup(lines, kIdText, "SRV"));
    EXPECT_EQ(lines, after);
}

}  // namespace
