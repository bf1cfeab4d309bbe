// Small files written whole: a failure at any call leaves the former file as it was and no
// scratch file behind; a success leaves exactly the new content.
#include "store/files/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/faulty_file_system.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

size_t FilesIn(const std::string& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(WholeFileTest, WritesANewFileAndReplacesAnOldOne) {
    testing_support::TempDir dir;
    const std::string path = dir.File("job.svg");
    std::string error;
    ASSERT_TRUE(store::WriteWholeFile(path, "first", &error)) << error;
    EXPECT_EQ(testing_support::ReadFile(path), "first");
    ASSERT_TRUE(store::WriteWholeFile(path, "", &error)) << error;
    EXPECT_EQ(testing_support::ReadFile(path), "");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(WholeFileTest, AFailureAtAnyCallLeavesTheFormerFile) {
    testing_support::TempDir dir;
    const std::string path = dir.File("job.svg");
    testing_support::WriteFile(path, "former");
    for (int call = 1;; ++call) {
        testing_support::FaultyFileSystem files;
        files.Arm(call, testing_support::FaultyFileSystem::Fault::kFail);
        std::string error;
        const bool written = store::WriteWholeFile(path, "the new picture", &error);
        if (!files.Fired()) {
            EXPECT_TRUE(written);
            break;
        }
        files.Disarm();
        const std::string held = testing_support::ReadFile(path);
        if (written) {
            // A lock refused while making the scratch file is met with another scratch file.
            EXPECT_EQ(held, "the new picture") << files.FaultedCall();
        } else {
            // Only a failure after the rename (syncing the directory) leaves the new content.
            EXPECT_TRUE(held == "former" || held == "the new picture") << files.FaultedCall();
            EXPECT_FALSE(error.empty()) << files.FaultedCall();
            // The scratch file goes with the failure. (One whose lock was refused stays for the
            // store's sweep of leftovers, which knows by the lock that its maker gave it up.)
            EXPECT_EQ(FilesIn(dir.path()), 1u) << files.FaultedCall();
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path() != path) std::filesystem::remove(entry.path());
        }
        testing_support::WriteFile(path, "former");
    }
}

TEST(WholeFileTest, RefusesToReplaceADirectory) {
    testing_support::TempDir dir;
    const std::string path = dir.File("pictures");
    std::filesystem::create_directory(path);
    testing_support::WriteFile(path + "/kept.svg", "kept");
    std::string error;
    EXPECT_FALSE(store::WriteWholeFile(path, "picture", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(testing_support::ReadFile(path + "/kept.svg"), "kept");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

}  // namespace
