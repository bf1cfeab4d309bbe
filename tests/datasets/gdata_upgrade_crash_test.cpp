// An upgrade stopped at any file-system call, as a killed program would stop: every table is
// then either as the old release left it or in the dictionary's structure with all its
// records, and the next selection finishes the upgrade.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "datasets/gdata_selection.h"
#include "old_data_set.h"
#include "platform/file_system.h"
#include "support/faulty_file_system.h"

namespace {

using gdata_test::OldTable;
using gdata_test::Record;
using testing_support::FaultyFileSystem;

// The settings and one table of each kind of change: renamed fields, patched records (the
// upgrade walks every level the same way).
std::vector<OldTable> SmallOldDataSet() {
    std::vector<OldTable> tables;
    for (const OldTable& table : gdata_test::OldDataSet()) {
        if (table.below.empty() &&
            (table.spec == Y_PARAM || table.spec == Y_CNT_BLND || table.spec == Y_SUBSTRATE))
            tables.push_back(table);
    }
    return tables;
}

// Disk syncs make up most of the time of a hundred upgrades; a memory file system, where there
// is one, spares them without changing which calls are made.
std::optional<std::string> MemoryTempDir() {
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return std::nullopt;
}

std::vector<std::string> OldNames(const OldTable& table) {
    std::vector<std::string> names;
    for (const gdata_test::Field& field : table.fields) names.push_back(field.name);
    return names;
}

class GDataUpgradeCrashTest : public ::testing::Test {
  protected:
    testing_support::ScopedEnv tmpdir_{"TMPDIR", MemoryTempDir()};
    testing_support::ScopedWorkstation ws_;
    testing_support::ScopedEnv appdir_{"ZO_APPDIR", std::string(ZO_SOURCE_DIR) + "/data/"};

    // Each record of the new table is its old record converted, patched or not yet patched.
    static void ExpectConverted(ZOSPEC spec, const std::vector<Record>& now, const std::vector<Record>& old) {
        const std::vector<Record> patched = gdata_test::Upgraded(spec, old);
        const std::vector<Record> unpatched = gdata_test::Upgraded(spec, old, false);
        ASSERT_EQ(now.size(), old.size());
        for (size_t r = 0; r < now.size(); ++r)
            EXPECT_TRUE(now[r] == patched[r] || now[r] == unpatched[r]) << "record " << r + 1;
    }
};

TEST_F(GDataUpgradeCrashTest, EveryTableIsOldOrNewAndTheNextSelectionFinishes) {
    const std::vector<OldTable> tables = SmallOldDataSet();
    bool fired = true;
    int calls = 0;
    for (int stop = 1; fired; ++stop) {
        SCOPED_TRACE("stopped at call " + std::to_string(stop));
        const std::string dir = "C:\\GDATA\\K" + std::to_string(stop) + "\\";
        std::vector<std::vector<Record>> before;
        for (const OldTable& table : tables) {
            ASSERT_TRUE(gdata_test::WriteOldTable(dir, table));
            before.push_back(gdata_test::Records(dir, table.spec));
        }
        {
            FaultyFileSystem files;
            files.Arm(stop, FaultyFileSystem::Fault::kCrash);
            {
                CZotableEx set;
                SelectGData(set, dir, nullptr, 16);
            }
            fired = files.Fired();
            calls = files.Calls();
        }
        for (size_t t = 0; t < tables.size(); ++t) {
            const ZOSPEC spec = tables[t].spec;
            SCOPED_TRACE(ZoGetFileInfo(spec)->name);
            const std::vector<Record> now = gdata_test::WithoutCheckInfo(gdata_test::Records(dir, spec));
            if (gdata_test::FieldNames(dir, spec) == OldNames(tables[t])) {
                EXPECT_EQ(now, before[t]);
            } else {
                EXPECT_EQ(gdata_test::FieldNames(dir, spec), gdata_test::DictionaryNames(spec));
                ExpectConverted(spec, now, before[t]);
            }
        }

        CZotableEx set;
        ASSERT_EQ(SelectGData(set, dir, nullptr, 16), ZO_GDATA_SELECTED);
        for (size_t t = 0; t < tables.size(); ++t) {
            SCOPED_TRACE(ZoGetFileInfo(tables[t].spec)->name);
            EXPECT_EQ(gdata_test::FieldNames(dir, tables[t].spec),
                      gdata_test::DictionaryNames(tables[t].spec));
            EXPECT_EQ(gdata_test::WithoutCheckInfo(gdata_test::Records(dir, tables[t].spec)),
                      gdata_test::Upgraded(tables[t].spec, before[t]));
        }
        EXPECT_FALSE(platform::FileExists(dir + "$$$$$$$$.DBF"));
        if (HasFailure()) break;
    }
    EXPECT_GT(calls, 20);  // the loop went past every call of a whole upgrade
}

}  // namespace
