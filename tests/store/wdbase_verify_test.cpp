// The check of an index against its table: a sound index passes, and every kind of damage to a
// built one (its header, its tree, its entries) is named in the problem text.
#include "store/wdbase_verify.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "ntx_test_util.h"
#include "store/dbf/dbf_file.h"
#include "store/dbf_index_build.h"
#include "store/ntx/ntx_format.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace {

using store::Load16;
using store::Load32;
using store::Store16;
using store::Store32;
using testing::HasSubstr;

constexpr int kRecords = 150;  // two levels of 5-byte keys

// T.DBF with records 1..kRecords whose ID is the record number, and T_ID.NTX on "ID".
struct Fixture {
    testing_support::TempDir dir;
    std::string table = dir.File("T.DBF");
    std::string index = dir.File("T_ID.NTX");

    Fixture() {
        testing_support::TableBuilder builder("ID C5, NAME C10");
        for (int id = 1; id <= kRecords; ++id) builder.Row({ntx_test::NumberKey(5, id), "N"});
        builder.Write(table);
        store::DbfFile dbf;
        std::string error;
        if (!dbf.Open(table, true, &error) || !store::BuildIndexFromTable(dbf, "ID", index, nullptr, &error))
            ADD_FAILURE() << error;
    }
};

// Reaches into the file image of a built index: its head and the items of its pages.
struct Image {
    std::string bytes;

    uint8_t* At(size_t offset) { return reinterpret_cast<uint8_t*>(bytes.data()) + offset; }
    uint32_t Root() { return Load32(At(4)); }
    uint8_t* Item(uint32_t page, int slot) { return At(page) + Load16(At(page) + 2 + 2 * slot); }
    uint32_t Child(uint32_t page, int slot) { return Load32(Item(page, slot)); }
    void SetChild(uint32_t page, int slot, uint32_t child) { Store32(Item(page, slot), child); }
    // Key size and the page geometry that goes with it, so the header stays a valid one.
    void SetKeySize(int size) {
        const int max_items = store::ntx::MaxItemsForKeySize(size);
        Store16(At(12), static_cast<uint16_t>(size + 8));
        Store16(At(14), static_cast<uint16_t>(size));
        Store16(At(18), static_cast<uint16_t>(max_items));
        Store16(At(20), static_cast<uint16_t>(max_items / 2));
    }
};

struct Damage {
    const char* what;
    std::function<void(Image&)> apply;
    const char* problem;  // a part of the problem text that names the damage
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.what; }

class VerifyIndexDamage : public testing::TestWithParam<Damage> {};

TEST(VerifyIndex, SoundIndexPasses) {
    Fixture f;
    const store::IndexCheck check = store::VerifyIndexAgainstTable(f.table, f.index);
    EXPECT_TRUE(check.ok) << check.problem;
    EXPECT_EQ(check.entries, kRecords);
    EXPECT_EQ(check.problem, "");
    Image image{ntx_test::ReadBytes(f.index)};
    ASSERT_NE(image.Child(image.Root(), 0), 0u) << "the damage cases need a tree of two levels";
}

TEST_P(VerifyIndexDamage, IsReported) {
    Fixture f;
    Image image{ntx_test::ReadBytes(f.index)};
    GetParam().apply(image);
    ntx_test::WriteBytes(f.index, image.bytes);
    const store::IndexCheck check = store::VerifyIndexAgainstTable(f.table, f.index);
    EXPECT_FALSE(check.ok);
    EXPECT_THAT(check.problem, HasSubstr(GetParam().problem));
}

TEST(VerifyIndex, MissingIndexFileIsReported) {
    Fixture f;
    const store::IndexCheck check = store::VerifyIndexAgainstTable(f.table, f.dir.File("NONE.NTX"));
    EXPECT_FALSE(check.ok);
    EXPECT_THAT(check.problem, HasSubstr("index: cannot open"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, VerifyIndexDamage,
    testing::Values(
        Damage{"empty file", [](Image& f) { f.bytes.clear(); }, "index: empty file"},
        Damage{"cut inside the header", [](Image& f) { f.bytes.resize(500); },
               "index: truncated header (500 of 1024 bytes)"},
        Damage{"header without tree", [](Image& f) { f.bytes.resize(1024); },
               "index: root page out of place"},
        Damage{"foreign signature", [](Image& f) { Store16(f.At(0), 0x4B50); }, "not an NTX index"},
        Damage{"key size zero", [](Image& f) { Store16(f.At(14), 0); }, "bad key size"},
        Damage{"root at the header", [](Image& f) { Store32(f.At(4), 0); },
               "root page out of place (offset 0 in a file of"},
        Damage{"root off a page boundary", [](Image& f) { Store32(f.At(4), f.Root() + 2); },
               "root page out of place"},
        Damage{"root beyond the end",
               [](Image& f) { Store32(f.At(4), static_cast<uint32_t>(f.bytes.size())); },
               "root page out of place"},
        Damage{"key on a field the table lacks", [](Image& f) { std::memcpy(f.At(22), "NOSUCH", 7); },
               "key \"NOSUCH\""},
        // The pages no longer fit the header's geometry: the root page is refused on opening.
        Damage{"key size not the expression's", [](Image& f) { f.SetKeySize(6); }, "corrupt index page at"},
        Damage{"page that is its own child", [](Image& f) { f.SetChild(f.Root(), 0, f.Root()); },
               "tree: index page at"},
        Damage{"two parents share a page", [](Image& f) { f.SetChild(f.Root(), 1, f.Child(f.Root(), 0)); },
               "is reached twice"},
        Damage{"entry pointing past the table",
               [](Image& f) { Store32(f.Item(f.Child(f.Root(), 0), 0) + 4, kRecords + 1); },
               "no such record"},
        Damage{"entry pointing at another record",
               [](Image& f) { Store32(f.Item(f.Child(f.Root(), 0), 0) + 4, 2); },
               "key \"00001\", record has \"00002\""},
        Damage{"leaf that lost its last entry",
               [](Image& f) {
                   const uint32_t leaf = f.Child(f.Root(), 0);
                   Store16(f.At(leaf), static_cast<uint16_t>(Load16(f.At(leaf)) - 1));
               },
               "is not in the index"}),
    [](const testing::TestParamInfo<Damage>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) name += std::isalnum(*c) ? *c : '_';
        return name;
    });

}  // namespace
