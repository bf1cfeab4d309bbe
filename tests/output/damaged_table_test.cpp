// History and archive tables whose header disagrees with the file: neither the writers nor the
// structure checks write to them, and the file stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "output/hformula_store.h"
#include "output/job_store_fixture.h"
#include "tables/table_set.h"

namespace {

using output_test::JobStoreTest;
using testing_support::ReadFile;
using testing_support::WriteFile;

uint16_t Load16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// Ways a table file of two records gets damaged.
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
};

const Damage kDamages[] = {
    {"header length one byte longer",
     [](std::string& b) {
         const uint16_t length = Load16(b, 8) + 1;
         b[8] = static_cast<char>(length & 0xFF);
         b[9] = static_cast<char>(length >> 8);
     }},
    {"cut inside the last record", [](std::string& b) { b.resize(b.size() - 10); }},
    {"record length one byte longer",
     [](std::string& b) {
         const uint16_t length = Load16(b, 10) + 1;
         b[10] = static_cast<char>(length & 0xFF);
         b[11] = static_cast<char>(length >> 8);
     }},
};

class DamagedTableTest : public JobStoreTest {
  protected:
    // Runs `write` on the table file `name` of the local directory (two records) after each
    // damage: it must fail and leave the file's bytes as they were.
    void ExpectRefused(const char* name, const std::function<int()>& write) {
        const std::string path = LocalFile(name);
        ASSERT_EQ(write(), 1);
        ASSERT_EQ(write(), 1);
        const std::string sound = ReadFile(path);
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(damage.what);
            std::string bytes = sound;
            damage.apply(bytes);
            WriteFile(path, bytes);
            EXPECT_EQ(write(), 0);
            EXPECT_EQ(ReadFile(path), bytes) << "nothing written";
        }
        WriteFile(path, sound);
        EXPECT_EQ(write(), 1) << "a sound table takes records again";
    }
};

TEST_F(DamagedTableTest, TheHistoryIsNotWrittenTo) {
    ASSERT_EQ(hformula_CheckUpdateHistory(0, nullptr, 0, 1), 1);
    Zo_Formula job = SampleJob();
    ExpectRefused("HISTORY.DBF", [&] { return hformula_SaveInHistory(false, &job, nullptr, nullptr, 0.0); });
    // The check rewrites every record's data id when asked: not in a damaged table either.
    ExpectRefused("HISTORY.DBF", [&] { return hformula_CheckUpdateHistory(0, nullptr, 5, 0); });
}

TEST_F(DamagedTableTest, TheArchiveIsNotWrittenTo) {
    ASSERT_EQ(hformula_CheckUpdateArchive(nullptr, 0, 0, 1), 1);
    Zo_Formula job = SampleJob();
    ExpectRefused("ARCHIVE.DBF", [&] {
        CZotable tables;
        tables.SetDataId(1);
        return hformula_SaveInArchive(&job, &tables, 0, "20240315");
    });
    ExpectRefused("ARCHIVE.DBF", [&] { return hformula_CheckUpdateArchive(nullptr, 0, 5, 0); });
}

}  // namespace
