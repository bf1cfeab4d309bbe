// Reading DATACTL leaves a workstation without one as it was; the ids it has given are not
// handed out again; a directory is found under the id it was registered with.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "registry/datactl.h"
#include "registry/datactl_table.h"
#include "registry/locations.h"
#include "registry/slave_ids.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedWorkstation;

// Pairs a read-only entry point with a call to it, so a failure message names the reader that
// created something.
struct Reader {
    const char* name;
    std::function<void()> read;
};

TEST(DatactlReading, ReadersCreateNothing) {
    std::string path, descr;
    const Reader readers[] = {
        {"LocalDirectory", [] { LocalDirectory(); }},
        {"Zo_SetDatactlDbHandle",
         [] {
             Wdbase db;
             Zo_SetDatactlDbHandle(&db);
         }},
        {"Zo_DataPath", [&] { Zo_DataPath(1, path, descr); }},
        {"Zo_GetDefaultGDataId", [] { Zo_GetDefaultGDataId(); }},
        {"Zo_CheckDatactlForMultipleIds", [] { Zo_CheckDatactlForMultipleIds(0); }},
        {"Zo_SlaveId", [] { Zo_SlaveId(1); }},
        {"RegisteredDataIds", [] { RegisteredDataIds(); }},
        {"DataIdOfDirectory", [] { DataIdOfDirectory("C:\\GDATA\\01\\"); }},
    };
    // Each reader runs on a fresh workstation. If root()/c exists afterwards, that reader created
    // directories or the table.
    for (const Reader& reader : readers) {
        ScopedWorkstation ws;
        reader.read();
        EXPECT_FALSE(fs::exists(ws.root() + "/c")) << reader.name;
    }
    // Writing still makes the local directory and the table.
    ScopedWorkstation ws;
    // By contrast, a write does create C:\LOCAL\DATACTL.DBF on the host.
    ASSERT_EQ(Zo_UpdateDatactl(1, 0, "C:\\GDATA\\01\\", ""), 2);
    EXPECT_TRUE(fs::exists(ws.root() + "/c/LOCAL/DATACTL.DBF"));
}

TEST(DatactlReading, GivenIdsIncludeDeletedRecords) {
    ScopedWorkstation ws;
    // An empty or missing table gives an empty set, not an error.
    EXPECT_TRUE(RegisteredDataIds().empty());
    ASSERT_EQ(Zo_UpdateDatactl(4, 0, "C:\\A\\", ""), 2);
    ASSERT_EQ(Zo_UpdateDatactl(9, 0, "C:\\B\\", ""), 2);
    Wdbase db;
    ASSERT_TRUE(OpenDatactl(db));
    // Bottom moves to the last appended record, the one for id 9, so that record is the one marked
    // deleted.
    db.Bottom();
    db.Delete();  // data set 9 was given up; its id stays given
    db.Close();
    // Deleted records still count as given, so 9 cannot be handed to a new data set.
    EXPECT_EQ(RegisteredDataIds(), (std::set<uint32_t>{4, 9}));
}

TEST(DatactlReading, FreeIdIsTheWantedOneOrTheNextAfterTheHighest) {
    constexpr uint32_t kLargest = std::numeric_limits<uint32_t>::max();
    struct Case {
        std::set<uint32_t> taken;
        uint32_t wanted;
        uint32_t expected;
    };
    // 0 is never returned as an id: with nothing taken and no wanted id the answer is 1. When the
    // highest taken id is the largest uint32, there is no next id, so the lowest free one is used:
    // 3 in {1,2,4,max}, and 1 in {2,max}.
    const Case cases[] = {
        {{}, 0, 1},
        {{}, 77, 77},
        {{3, 8}, 5, 5},
        {{3, 8}, 8, 9},
        {{3, 8}, 0, 9},
        {{1, 2, 4, kLargest}, 0, 3},  // no id after the largest: the lowest free one
        {{2, kLargest}, kLargest, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FreeDataId(c.taken, c.wanted), c.expected) << c.wanted;
    }
}

TEST(DatactlReading, ADirectoryIsFoundWhateverItsSpelling) {
    ScopedWorkstation ws;
    fs::create_directories(ws.root() + "/c/GDATA/Sample");
    const std::string native = ws.root() + "/native/";
    fs::create_directories(native);
    ASSERT_EQ(Zo_UpdateDatactl(5, 0, "C:\\GDATA\\SAMPLE\\", ""), 2);
    ASSERT_EQ(Zo_UpdateDatactl(6, 0, native.c_str(), ""), 2);
    // The lookup ignores case and a missing trailing separator.
    EXPECT_EQ(DataIdOfDirectory("c:\\gdata\\sample"), 5u);
    EXPECT_EQ(DataIdOfDirectory(ws.root() + "/c/GDATA/Sample/"), 5u);
    EXPECT_EQ(DataIdOfDirectory(ws.root() + "/native"), 6u);
    // A parent of a registered directory does not match it, and an empty text matches nothing;
    // both give 0.
    EXPECT_EQ(DataIdOfDirectory("C:\\GDATA\\"), 0u);
    EXPECT_EQ(DataIdOfDirectory(""), 0u);
}

}  // namespace
