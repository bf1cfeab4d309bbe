/*
 * Builds NTX index files through the ntx_test helpers and checks them in two ways: against exact
 * bytes and offsets read back from the file, and by reopening them with store::NtxFile and walking
 * the keys out in order. Fixed tests cover the one-page and two-level layouts, the empty index,
 * header text and flags, the capacity for each key size, unique keys and rejection of bad input.
 * Two parameterised suites sweep entry counts around page and level boundaries, and key shapes,
 * input orders and memory budgets small enough to spill sorted runs to disk.
 */
#include "store/ntx/ntx_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>

#include "ntx_test_util.h"
#include "store/ntx/ntx_file.h"
#include "support/temp_dir.h"

namespace {

using ntx_test::Build;
using ntx_test::Collect;
using ntx_test::Entries;
using ntx_test::NumberKey;
using ntx_test::ReadBytes;
using ntx_test::Spec;
using testing_support::TempDir;

// Writes one item the way the builder lays it out: its first four bytes stay zero, the record
// number goes at offset 4 (only its low byte, enough for the small numbers used here) and the key
// at offset 8.
void PutItem(std::string& bytes, size_t at, uint32_t recno, const std::string& key) {
    bytes[at + 4] = static_cast<char>(recno);
    bytes.replace(at + 8, key.size(), key);
}

TEST(NtxBuilder, WritesTheOnePageExampleByteForByte) {
    TempDir dir;
    store::NtxKeySpec spec;
    spec.expression = "NAME";
    spec.key_size = 6;
    ASSERT_EQ(Build(dir.File("NAME.NTX"), spec, {{"DELTA ", 1}, {"ALPHA ", 2}, {"CHARLY", 3}}), "");

    // Two 1024-byte pages: the header page, then the single root page at 0x400.
    std::string expected(2048, '\0');
    const unsigned char head[] = {0x06, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x0E, 0x00, 0x06, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x1F, 0x00};
    expected.replace(0, sizeof head, reinterpret_cast<const char*>(head), sizeof head);
    expected.replace(0x16, 4, "NAME");
    // The root page starts with its key count, 3.
    store::Store16(&expected[0x400], static_cast<uint16_t>(3));
    // Every one of the 63 offset slots is filled, not just the three in use. Items are 8 + 6 = 14
    // bytes and start 128 bytes into the page, so slot i points at 128 + 14 * i, which gives
    // 0x480, 0x48E and 0x49C for the first three.
    for (int i = 0; i <= 62; ++i)
        store::Store16(&expected[0x402 + 2 * i], static_cast<uint16_t>(128 + 14 * i));
    // The items sit in key order, ALPHA, CHARLY, DELTA, and each keeps the record number it was
    // added with (2, 3, 1).
    PutItem(expected, 0x480, 2, "ALPHA ");
    PutItem(expected, 0x48E, 3, "CHARLY");
    PutItem(expected, 0x49C, 1, "DELTA ");
    EXPECT_EQ(ReadBytes(dir.File("NAME.NTX")), expected);
}

// One key more than a page holds: two leaves of 31 keys under a root holding the middle key,
// the leaves first and the root last in the file.
TEST(NtxBuilder, WritesTheTwoLevelLayout) {
    TempDir dir;
    Entries input;
    // A key size of 6 allows 62 keys per page, so 63 keys cannot fit on one page.
    for (uint32_t recno = 1; recno <= 63; ++recno) input.emplace_back(NumberKey(6, recno), recno);
    ASSERT_EQ(Build(dir.File("TWO.NTX"), Spec(6), input), "");
    const std::string bytes = ReadBytes(dir.File("TWO.NTX"));
    ASSERT_EQ(bytes.size(), 4096u);
    const auto* file = reinterpret_cast<const uint8_t*>(bytes.data());
    using store::Load16;
    using store::Load32;
    // The header holds the root offset, 0xC00, which is the fourth 1024-byte page, after the
    // header and both leaves.
    EXPECT_EQ(Load32(file + 4), 0xC00u);
    const uint8_t* root = file + 0xC00;
    ASSERT_EQ(Load16(root), 1);
    // A root holding one key has two items: the key's own, whose first four bytes point at the
    // left child, and a trailing item that carries only the pointer to the right child.
    const uint8_t* item0 = root + Load16(root + 2);
    const uint8_t* item1 = root + Load16(root + 4);
    EXPECT_EQ(Load32(item0), 0x400u);
    // Record 32 is the middle of 1..63 and moves up into the root, so each leaf keeps 31 keys.
    EXPECT_EQ(Load32(item0 + 4), 32u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item0 + 8), 6), NumberKey(6, 32));
    EXPECT_EQ(Load32(item1), 0x800u);
    EXPECT_EQ(Load16(file + 0x400), 31);
    EXPECT_EQ(Load16(file + 0x800), 31);
    // Slot 30 of the left leaf is its last key and slot 0 of the right leaf its first, so they
    // must hold records 31 and 33 on either side of the root key.
    const uint8_t* last_left = file + 0x400 + Load16(file + 0x400 + 2 + 2 * 30);
    const uint8_t* first_right = file + 0x800 + Load16(file + 0x800 + 2);
    EXPECT_EQ(Load32(last_left + 4), 31u);
    EXPECT_EQ(Load32(first_right + 4), 33u);
}

TEST(NtxBuilder, EmptyIndexIsOneEmptyRootPage) {
    TempDir dir;
    // No entries still produce a header page plus an empty root page, so NtxFile can open the file
    // and First simply finds nothing.
    ASSERT_EQ(Build(dir.File("E.NTX"), Spec(6), {}), "");
    const std::string bytes = ReadBytes(dir.File("E.NTX"));
    ASSERT_EQ(bytes.size(), 2048u);
    EXPECT_EQ(bytes[4], 0x00);
    EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 0x04);     // root at 1024
    EXPECT_EQ(bytes[0x400], 0);                                // no keys
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x402]), 128);  // offsets initialised
    store::NtxFile file;
    ASSERT_TRUE(file.Open(dir.File("E.NTX"), true)) << file.Error();
    EXPECT_FALSE(file.First());
    EXPECT_TRUE(file.AtEnd());
    EXPECT_EQ(file.Error(), "");
}

TEST(NtxBuilder, HeaderKeepsExpressionTextAndFlags) {
    TempDir dir;
    store::NtxKeySpec spec;
    spec.expression = "DISP_ID+STR(TANK, 5)";
    spec.key_size = 9;
    spec.key_decimals = 0;
    spec.unique = true;
    spec.descending = true;
    spec.for_expression = "!DELETED()";
    ASSERT_EQ(Build(dir.File("F.NTX"), spec, {{"A1      7", 1}}), "");
    const std::string bytes = ReadBytes(dir.File("F.NTX"));
    // The header fields are checked at fixed byte positions and then read back through NtxFile, so
    // the writer and the reader must agree on the header layout.
    EXPECT_EQ(bytes[0], 0x07);  // FOR condition flag
    EXPECT_EQ(bytes.substr(22, spec.expression.size() + 1), spec.expression + '\0');
    EXPECT_EQ(bytes[278], 1);
    EXPECT_EQ(bytes[280], 1);
    EXPECT_EQ(bytes.substr(282, 11), std::string("!DELETED()") + '\0');

    store::NtxFile file;
    ASSERT_TRUE(file.Open(dir.File("F.NTX"), true)) << file.Error();
    EXPECT_EQ(file.Expression(), spec.expression);
    EXPECT_EQ(file.ForExpression(), "!DELETED()");
    EXPECT_EQ(file.KeySize(), 9);
    EXPECT_TRUE(file.Unique());
    EXPECT_TRUE(file.Descending());
}

TEST(NtxBuilder, CapacityFollowsKeySize) {
    // Expected keys per page for a range of key sizes, from 90 for 1-byte keys down to 2 for
    // 256-byte keys.
    const std::map<int, int> expected = {{1, 90},  {4, 72},  {6, 62},  {8, 54},  {10, 50}, {12, 44},
                                         {20, 32}, {30, 24}, {40, 18}, {64, 12}, {100, 8}, {256, 2}};
    for (const auto& [key_size, max] : expected) {
        EXPECT_EQ(store::ntx::MaxItemsForKeySize(key_size), max) << key_size;
    }
    // Sizes outside 1..256 give no capacity, and RejectsBadInputAndLeavesTheTargetAlone below
    // expects Spec(0) and Spec(257) to make Finish fail.
    EXPECT_EQ(store::ntx::MaxItemsForKeySize(0), 0);
    EXPECT_EQ(store::ntx::MaxItemsForKeySize(257), 0);
}

// One build: `entries` keys of `key_size` bytes that must produce a tree `depth` levels deep.
struct TreeCase {
    int key_size;
    int entries;
    int depth;
};

class NtxBuilderTree : public testing::TestWithParam<TreeCase> {};

// Every size around page and level boundaries: the entries come back in order, every page but
// the root is at least half full, all pages are reachable and the root is the last page.
TEST_P(NtxBuilderTree, PacksPagesBottomUp) {
    const TreeCase c = GetParam();
    TempDir dir;
    Entries input;
    // Seeding with the entry count makes each case shuffle the same way on every run.
    std::mt19937 random(c.entries);
    // Keys 0, 7, 14 and so on are distinct and ascending, so the unshuffled list is already the
    // expected index order.
    for (int i = 0; i < c.entries; ++i) input.emplace_back(NumberKey(c.key_size, i * 7), i + 1);
    Entries expected = input;
    std::shuffle(input.begin(), input.end(), random);
    ASSERT_EQ(Build(dir.File("T.NTX"), Spec(c.key_size), input), "");

    store::NtxFile file;
    ASSERT_TRUE(file.Open(dir.File("T.NTX"), true)) << file.Error();
    EXPECT_EQ(Collect(file), expected);

    const ntx_test::Shape shape = ntx_test::InspectShape(dir.File("T.NTX"));
    EXPECT_EQ(shape.depth, c.depth);
    // A single page holds fewer keys than a full page whenever the entries do not fill it, so the
    // half-full bound applies only to trees with more than one level.
    if (shape.depth > 1) {
        EXPECT_GE(shape.min_fill, shape.half);
    }
    const std::string bytes = ReadBytes(dir.File("T.NTX"));
    // One header page plus every tree page, with no unused pages; the root written last is the
    // final page of the file.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(shape.pages + 1) * 1024);
    const uint32_t root = store::Load32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4);
    EXPECT_EQ(root, bytes.size() - 1024);
}

// With 62 keys per page, two levels hold at most 62 + 63 * 62 = 3968 keys, so 3969 needs a third
// level. With 2 keys per page, two levels hold 2 + 3 * 2 = 8 and three levels 2 + 3 * 8 = 26, so
// 27 needs a fourth level.
INSTANTIATE_TEST_SUITE_P(Sizes, NtxBuilderTree,
                         testing::Values(TreeCase{6, 1, 1}, TreeCase{6, 62, 1}, TreeCase{6, 63, 2},
                                         TreeCase{6, 64, 2}, TreeCase{6, 62 * 63 + 62, 2},
                                         TreeCase{6, 62 * 63 + 63, 3}, TreeCase{6, 20000, 3},
                                         TreeCase{256, 2, 1}, TreeCase{256, 3, 2}, TreeCase{256, 26, 3},
                                         TreeCase{256, 27, 4}, TreeCase{256, 700, 6}, TreeCase{2, 10, 1}));

TEST(NtxBuilder, UniqueKeepsTheLowestRecordOfEachKey) {
    TempDir dir;
    // Record numbers arrive out of order within each key, so keeping the lowest (4 for A, 2 for B)
    // proves the builder compares records instead of keeping the first one it sees.
    Entries input = {{"B", 5}, {"A", 9}, {"B", 2}, {"A", 4}, {"C", 7}, {"B", 3}};
    ASSERT_EQ(Build(dir.File("U.NTX"), Spec(1, /*unique=*/true), input), "");
    store::NtxFile file;
    ASSERT_TRUE(file.Open(dir.File("U.NTX"), true));
    EXPECT_EQ(Collect(file), (Entries{{"A", 4}, {"B", 2}, {"C", 7}}));
}

// `value` in binary over `width` characters '0' and '1', most significant first: keys whose
// leading bits agree tie on their first bytes and differ only towards the end.
std::string BitsKey(int width, uint32_t value) {
    std::string key(static_cast<size_t>(width), '0');
    // Characters are filled from the right while bits remain: BitsKey(4, 5) sets positions 3 and 1
    // and gives "0101".
    for (int i = width - 1; i >= 0 && value != 0; --i, value >>= 1) key[static_cast<size_t>(i)] += value & 1;
    return key;
}

struct OrderCase {
    const char* name;
    int key_size;
    std::string head;  // the same leading bytes on every key
    int distinct;      // key values (fewer than the 6000 entries: runs of equal keys)
    bool descending;
    bool shuffled;         // pairs out of record order, as a key change arrives
    size_t memory_budget;  // tiny budgets spill many runs to disk, more than are merged at once
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class NtxBuilderOrder : public testing::TestWithParam<OrderCase> {};

// Keys come back in index order with equal keys in record order, whatever the key shape, the
// input order and the number of spilled runs, and no run file is left behind.
TEST_P(NtxBuilderOrder, SortsKeysThenRecords) {
    const OrderCase c = GetParam();
    TempDir dir;
    Entries input;
    for (uint32_t recno = 1; recno <= 6000; ++recno) {
        // Multiplying by 7919 and taking the remainder spreads the `distinct` key values across
        // the record numbers, so each value recurs many times among the 6000 entries.
        input.emplace_back(c.head + BitsKey(c.key_size - static_cast<int>(c.head.size()),
                                            (recno * 7919) % static_cast<uint32_t>(c.distinct)),
                           recno);
    }
    Entries expected = input;
    // Only the key comparison flips for descending indexes, and equal keys stay in ascending
    // record order either way.
    std::sort(expected.begin(), expected.end(), [&c](const auto& a, const auto& b) {
        if (a.first != b.first) return c.descending ? a.first > b.first : a.first < b.first;
        return a.second < b.second;
    });
    if (c.shuffled) std::shuffle(input.begin(), input.end(), std::mt19937(3));
    ASSERT_EQ(Build(dir.File("O.NTX"), Spec(c.key_size, false, c.descending), input, c.memory_budget), "");

    store::NtxFile file;
    ASSERT_TRUE(file.Open(dir.File("O.NTX"), true)) << file.Error();
    EXPECT_EQ(Collect(file), expected);
    std::vector<std::string> names;
    // Only the index may remain, so every temporary run file written while spilling must have been
    // deleted.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"O.NTX"});
}

// With the default budget all 6000 entries are sorted in memory, while the 1000 to 3000 byte
// budgets below force spilling.
constexpr size_t kInMemory = store::NtxBuilder::kDefaultMemoryBudget;

INSTANTIATE_TEST_SUITE_P(
    Keys, NtxBuilderOrder,
    testing::Values(OrderCase{"ShortEqualKeys", 3, "", 7, false, true, kInMemory},
                    OrderCase{"ShortKeysSpilled", 6, "", 50, true, true, 1000},
                    OrderCase{"WholeKeyPastTheSharedHead", 12, "", 50, true, false, kInMemory},
                    OrderCase{"LongSharedHead", 30, "CUSTOMER ", 700, false, true, kInMemory},
                    OrderCase{"LongSharedHeadSpilled", 30, "CUSTOMER ", 700, false, true, 2000},
                    OrderCase{"LongSpilledInRecordOrder", 10, "", 1000, false, false, 2000},
                    OrderCase{"LongDescendingSpilled", 20, "AB", 900, true, true, 3000}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(NtxBuilder, RejectsBadInputAndLeavesTheTargetAlone) {
    TempDir dir;
    ntx_test::WriteBytes(dir.File("OLD.NTX"), "previous");
    {
        store::NtxBuilder builder(dir.File("OLD.NTX"), Spec(4));
        // An 8-byte key cannot go into a 4-byte key slot. After that failure Finish fails too,
        // instead of writing an index that leaves the key out.
        EXPECT_FALSE(builder.Add("TOO LONG", 1));
        EXPECT_NE(builder.Error(), "");
        EXPECT_FALSE(builder.Finish());
    }
    // Key sizes outside 1..256, an empty expression and a 256-character expression must all fail
    // in Finish and leave the existing file untouched.
    const store::NtxKeySpec bad_specs[] = {Spec(0), Spec(257),
                                           [] {
                                               auto spec = Spec(4);
                                               spec.expression.clear();
                                               return spec;
                                           }(),
                                           [] {
                                               auto spec = Spec(4);
                                               spec.expression.assign(256, 'X');
                                               return spec;
                                           }()};
    for (const auto& spec : bad_specs) {
        store::NtxBuilder builder(dir.File("OLD.NTX"), spec);
        EXPECT_FALSE(builder.Finish());
        EXPECT_NE(builder.Error(), "");
    }
    EXPECT_EQ(ReadBytes(dir.File("OLD.NTX")), "previous");

    store::NtxBuilder nowhere(dir.File("missing/X.NTX"), Spec(4));
    // Add does not touch the target path, so the missing directory only shows up when Finish
    // writes the file.
    ASSERT_TRUE(nowhere.Add("ABCD", 1));
    EXPECT_FALSE(nowhere.Finish());
    EXPECT_NE(nowhere.Error(), "");
}

}  // namespace
