/*
 * Checks NtxFile reading on indexes made by the builder: cursor walks both ways over a four-level
 * tree, where Seek and SeekEntry leave the cursor among duplicate keys, prefix and over-long Seek
 * keys, pages whose items are reached only through the offset table, and refusal of damaged or
 * missing files. The expected results come from the sorted list of entries fed to the builder, so
 * std::lower_bound and std::upper_bound give the place a cursor must stand. Each test builds its
 * own file in a temporary directory.
 */
#include "store/ntx/ntx_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ntx_test_util.h"
#include "support/temp_dir.h"

namespace {

using ntx_test::Build;
using ntx_test::Collect;
using ntx_test::Entries;
using ntx_test::NumberKey;
using ntx_test::Spec;
using testing_support::TempDir;

// A multi-level tree: 100-byte keys give 8 keys per page, so 1500 entries make four levels.
class NtxFileTree : public testing::Test {
  protected:
    void SetUp() override {
        for (uint32_t recno = 1; recno <= 1500; ++recno) {
            // 37 and 1500 share no factor, so recno * 37 % 1500 takes every value 0..1499 exactly
            // once. Rounding down to a multiple of 3 then gives 500 distinct keys, each held by
            // three records. Recno 1 gets 37, then 36; recno 2 gets 74, then 72.
            entries_.emplace_back(NumberKey(100, (recno * 37) % 1500 / 3 * 3), recno);
        }
        ASSERT_EQ(Build(dir_.File("T.NTX"), Spec(100), entries_), "");
        // Sorting by key, then by recno, gives the order the index keeps, so entries_ is the
        // expected walk.
        std::sort(entries_.begin(), entries_.end());
        ASSERT_TRUE(file_.Open(dir_.File("T.NTX"), true)) << file_.Error();
        ASSERT_EQ(ntx_test::InspectShape(dir_.File("T.NTX")).depth, 4);
    }

    // Collects every entry reached from First with Next, or from Last with Prev. A walk cut short
    // by an error leaves a nonempty Error, and the check below catches it.
    Entries Walk(bool forward) {
        Entries out;
        for (bool on = forward ? file_.First() : file_.Last(); on;
             on = forward ? file_.Next() : file_.Prev()) {
            out.emplace_back(std::string(file_.CurrentKey()), file_.CurrentRecno());
        }
        EXPECT_EQ(file_.Error(), "");
        return out;
    }

    TempDir dir_;
    Entries entries_;
    store::NtxFile file_;
};

TEST_F(NtxFileTree, WalksBothWaysThroughBranchKeys) {
    EXPECT_EQ(Walk(true), entries_);
    Entries backward = Walk(false);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, entries_);
    // Once a backward walk runs off the start, the cursor is in the end state: AtEnd, recno 0, and
    // Next does not bring it back into the tree.
    EXPECT_TRUE(file_.AtEnd());
    EXPECT_EQ(file_.CurrentRecno(), 0u);
    EXPECT_FALSE(file_.Next());  // stays at the end
}

TEST_F(NtxFileTree, SeekFindsTheFirstOfEqualKeysOrTheNextGreater) {
    for (size_t i = 0; i < entries_.size(); i += 7) {
        const std::string& wanted = entries_[i].first;
        // Recno 0 sorts before every stored recno, so this finds the first of the three entries
        // that share the key.
        const auto first = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(wanted, 0u));
        ASSERT_TRUE(file_.Seek(wanted)) << i;
        EXPECT_EQ(file_.CurrentRecno(), first->second);
        // A key between two stored ones: not found, cursor on the next greater entry.
        const std::string between = NumberKey(100, std::stol(wanted.substr(80)) + 1);
        EXPECT_FALSE(file_.Seek(between));
        const auto next = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(between, 0u));
        if (next == entries_.end()) {
            EXPECT_TRUE(file_.AtEnd());
        } else {
            EXPECT_EQ(std::make_pair(std::string(file_.CurrentKey()), file_.CurrentRecno()), *next);
        }
    }
}

TEST_F(NtxFileTree, SeekEntryFindsOneRecordAmongEqualKeys) {
    // Index 700 is the middle of indexes 699 to 701, which all share the key for value 699, so
    // Next must stay on that key.
    const auto& [key, recno] = entries_[700];
    ASSERT_TRUE(file_.SeekEntry(key, recno));
    EXPECT_EQ(file_.CurrentRecno(), recno);
    ASSERT_TRUE(file_.Next());
    EXPECT_EQ(file_.CurrentRecno(), entries_[701].second);
    // Absent record: the cursor stands where it would be.
    EXPECT_FALSE(file_.SeekEntry(key, 99999));
    // No recno reaches 99999, so upper_bound lands past all three equal entries, at index 702.
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), std::make_pair(key, 99999u));
    EXPECT_EQ(file_.CurrentRecno(), after->second);
    // A 5-byte key against 100-byte keys is refused.
    EXPECT_FALSE(file_.SeekEntry("short", 1));
}

struct SeekCase {
    const char* wanted;
    bool found;
    const char* key_after;  // "" = at end
};

class NtxFileSeek : public testing::TestWithParam<SeekCase> {};

// Five entries with 4-byte keys, two of them equal (AB1 with recnos 1 and 5). Each case seeks
// once, then checks the result and the key under the cursor.
TEST_P(NtxFileSeek, PrefixSeekOnACharacterKey) {
    TempDir dir;
    ASSERT_EQ(
        Build(dir.File("S.NTX"), Spec(4), {{"AB1 ", 1}, {"AB3 ", 2}, {"AC2 ", 3}, {"B00 ", 4}, {"AB1 ", 5}}),
        "");
    store::NtxFile file;
    ASSERT_TRUE(file.Open(dir.File("S.NTX"), true));
    const SeekCase c = GetParam();
    // The cases expect a shorter key to match as a prefix, a longer one to match on its first
    // key-size bytes, and an empty key to match the first entry. A miss leaves the cursor on the
    // next greater key, or at the end with an empty CurrentKey.
    EXPECT_EQ(file.Seek(c.wanted), c.found);
    EXPECT_EQ(file.CurrentKey(), c.key_after);
    EXPECT_EQ(file.Error(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, NtxFileSeek,
                         testing::Values(SeekCase{"AB", true, "AB1 "}, SeekCase{"AB1 ", true, "AB1 "},
                                         SeekCase{"AB2", false, "AB3 "},
                                         SeekCase{"AC2 TOO LONG", true, "AC2 "}, SeekCase{"B", true, "B00 "},
                                         SeekCase{"", true, "AB1 "}, SeekCase{"A", true, "AB1 "},
                                         SeekCase{"0", false, "AB1 "}, SeekCase{"ZZ", false, ""},
                                         SeekCase{"B01", false, ""}));

// A page as other programs leave it: items stored out of physical order, reached only through
// the offset table, and equal keys not in record order.
TEST(NtxFile, ReadsPagesThroughTheOffsetTable) {
    TempDir dir;
    const std::string path = dir.File("P.NTX");
    ASSERT_EQ(Build(path, Spec(6), {{"AAAAAA", 1}, {"BBBBBB", 2}, {"BBBBBB", 3}}), "");
    std::string bytes = ntx_test::ReadBytes(path);
    // The page at file offset 1024 holds all three entries, and the test rewrites its offset table
    // and items by hand.
    auto* page = reinterpret_cast<uint8_t*>(bytes.data()) + 1024;
    // Slots 0..3 point at physical items 3, 2, 0, 1: key slot 0 = item 3, etc.
    const int physical[] = {3, 2, 0, 1};
    const char* keys[] = {"AAAAAA", "BBBBBB", "BBBBBB"};
    const uint32_t recnos[] = {7, 9, 4};
    for (int slot = 0; slot < 4; ++slot) {
        // Items are 14 bytes (4-byte child, 4-byte recno, 6-byte key) placed from byte 128 of the
        // page. Slot 0 points at 128 + 14 * 3 = 170 and slot 2 at 128.
        const int offset = 128 + 14 * physical[slot];
        store::Store16(page + 2 + 2 * slot, static_cast<uint16_t>(offset));
        // Zeroing clears the child link, so the page stays a leaf. Slot 3, the extra slot after
        // the last key, stays all zero.
        std::memset(page + offset, 0, 14);
        if (slot < 3) {
            store::Store32(page + offset + 4, recnos[slot]);
            std::memcpy(page + offset + 8, keys[slot], 6);
        }
    }
    ntx_test::WriteBytes(path, bytes);

    store::NtxFile file;
    ASSERT_TRUE(file.Open(path, false)) << file.Error();
    // Entries come back in slot order, so BBBBBB 9 before BBBBBB 4 is read as stored, not
    // reordered.
    EXPECT_EQ(Collect(file), (Entries{{"AAAAAA", 7}, {"BBBBBB", 9}, {"BBBBBB", 4}}));
    // SeekEntry must find recno 4 even though it sits after a greater recno with the same key.
    EXPECT_TRUE(file.SeekEntry("BBBBBB", 4));
    ASSERT_TRUE(file.Remove("BBBBBB", 4)) << file.Error();
    // Recno 3 sorts before 7, so the new entry comes first among the AAAAAA entries.
    ASSERT_TRUE(file.Insert("AAAAAA", 3));
    EXPECT_EQ(Collect(file), (Entries{{"AAAAAA", 3}, {"AAAAAA", 7}, {"BBBBBB", 9}}));
}

struct HeaderDamage {
    const char* what;
    size_t offset;
    std::string bytes;
};

class NtxFileOpen : public testing::TestWithParam<HeaderDamage> {};

TEST_P(NtxFileOpen, RefusesABadHeaderCleanly) {
    TempDir dir;
    const std::string path = dir.File("H.NTX");
    ASSERT_EQ(Build(path, Spec(6), {{"ABCDEF", 1}}), "");
    std::string bytes = ntx_test::ReadBytes(path);
    const HeaderDamage damage = GetParam();
    // npos marks the truncation case: the file is cut to the length of the damage string, 500
    // bytes.
    if (damage.offset == std::string::npos) {
        bytes.resize(damage.bytes.size());  // truncate
    } else {
        // The other cases overwrite the named header field at its byte offset and leave the rest
        // of the built file intact.
        bytes.replace(damage.offset, damage.bytes.size(), damage.bytes);
    }
    ntx_test::WriteBytes(path, bytes);
    store::NtxFile file;
    // After a refused Open the handle must act as closed: IsOpen is false and First fails without
    // reading.
    EXPECT_FALSE(file.Open(path, true)) << damage.what;
    EXPECT_NE(file.Error(), "");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.First());
}

INSTANTIATE_TEST_SUITE_P(
    Damage, NtxFileOpen,
    testing::Values(HeaderDamage{"signature 0", 0, std::string("\0\0", 2)},
                    HeaderDamage{"multi-tag container", 0, std::string("\x06\x80", 2)},
                    HeaderDamage{"page numbers instead of offsets", 0, std::string("\x06\x02", 2)},
                    HeaderDamage{"root outside the file", 4, std::string("\x00\x08\x00\x00", 4)},
                    HeaderDamage{"root not on a page", 4, std::string("\x10\x04\x00\x00", 4)},
                    HeaderDamage{"item size wrong", 12, std::string("\x0F\x00", 2)},
                    HeaderDamage{"key size 0", 14, std::string("\x00\x00", 2)},
                    HeaderDamage{"capacity beyond the page", 18, std::string("\xFF\x00", 2)},
                    HeaderDamage{"capacity 0", 18, std::string("\x00\x00", 2)},
                    HeaderDamage{"no expression", 22, std::string("\0", 1)},
                    HeaderDamage{"unterminated expression", 22, std::string(256, 'X')},
                    HeaderDamage{"truncated header", std::string::npos, std::string(500, 'x')}));

TEST(NtxFile, OpenFailsOnAMissingFile) {
    TempDir dir;
    store::NtxFile file;
    EXPECT_FALSE(file.Open(dir.File("NONE.NTX"), true));
    // The error text must name the file that could not be opened.
    EXPECT_NE(file.Error().find("NONE.NTX"), std::string::npos);
    // A handle that never opened refuses both reads and updates.
    EXPECT_FALSE(file.Seek("X"));
    EXPECT_FALSE(file.Insert("X", 1));
}

}  // namespace
