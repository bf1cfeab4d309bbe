/*
 * Tests NtxFile updates. Random inserts and removals are checked against an ordered model through
 * splits and merges. Other tests cover the header's change counter, duplicate and unique keys,
 * read-only refusal, and how handles in one process or in two see each other's changes. The model
 * is a std::set ordered like the index, so walking it gives the exact expected Collect output. The
 * multi-process tests fork after building the file, and each process uses its own handle; the
 * child leaves with _exit and reports success through its exit status.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>

#include "ntx_test_util.h"
#include "store/ntx/ntx_file.h"
#include "support/temp_dir.h"

namespace {

using ntx_test::Build;
using ntx_test::Collect;
using ntx_test::Entries;
using ntx_test::NumberKey;
using ntx_test::Spec;
using testing_support::TempDir;

// Reads the 16-bit change counter at header byte 2 straight from the file, without going through a
// handle.
uint16_t Version(const std::string& path) {
    const std::string bytes = ntx_test::ReadBytes(path);
    return store::Load16(reinterpret_cast<const uint8_t*>(bytes.data()) + 2);
}

struct ChurnCase {
    int key_size;
    int initial;
    int operations;
    int distinct_keys;  // few distinct keys = long runs of duplicates
    bool descending = false;
};

// Index order: keys ascending or descending, equal keys by record number.
struct IndexOrder {
    bool descending;
    bool operator()(const std::pair<std::string, uint32_t>& a,
                    const std::pair<std::string, uint32_t>& b) const {
        // Recnos always ascend within equal keys, even in a descending index, as the index orders
        // duplicates.
        if (a.first != b.first) return descending ? a.first > b.first : a.first < b.first;
        return a.second < b.second;
    }
};

class NtxChurn : public testing::TestWithParam<ChurnCase> {};

// Random inserts and removals against a model: the tree stays sound, holds exactly the model's
// entries (duplicates in record order), and every page but the root stays at least half full.
TEST_P(NtxChurn, MatchesAModelThroughSplitsAndMerges) {
    const ChurnCase c = GetParam();
    TempDir dir;
    const std::string path = dir.File("C.NTX");
    // Seeding from the case fields makes each case's random sequence repeatable.
    std::mt19937 random(c.key_size * 1000 + c.initial);
    std::set<std::pair<std::string, uint32_t>, IndexOrder> model(IndexOrder{c.descending});
    uint32_t next_recno = 1;
    Entries initial;
    for (; next_recno <= static_cast<uint32_t>(c.initial); ++next_recno) {
        initial.emplace_back(NumberKey(c.key_size, random() % c.distinct_keys), next_recno);
        model.insert(initial.back());
    }
    ASSERT_EQ(Build(path, Spec(c.key_size, false, c.descending), initial), "");
    store::NtxFile file;
    ASSERT_TRUE(file.Open(path, false)) << file.Error();
    for (int op = 0; op < c.operations; ++op) {
        // Grow during the first half, shrink to nothing during the second.
        const bool grow = op < c.operations / 2 ? random() % 3 != 0 : random() % 3 == 0;
        if (grow || model.empty()) {
            const std::string key = NumberKey(c.key_size, random() % c.distinct_keys);
            ASSERT_TRUE(file.Insert(key, next_recno)) << file.Error();
            model.emplace(key, next_recno++);
        } else {
            auto victim = model.begin();
            // Picks a uniformly random entry. The iterator is erased only after Remove has used
            // its key and recno.
            std::advance(victim, random() % model.size());
            ASSERT_TRUE(file.Remove(victim->first, victim->second)) << file.Error();
            model.erase(victim);
        }
        // Checking after operations 0, 97, 194 and so on, and after the last one, keeps the cost
        // down. It still catches a split or merge that lost entries or left a page underfilled.
        if (op % 97 == 0 || op == c.operations - 1) {
            ASSERT_EQ(Collect(file), Entries(model.begin(), model.end())) << "after operation " << op;
            const ntx_test::Shape shape = ntx_test::InspectShape(path);
            // A single-page tree is exempt, since the root may hold any number of keys.
            if (shape.depth > 1) {
                ASSERT_GE(shape.min_fill, shape.half) << "after operation " << op;
            }
        }
    }
    // Removing in index order empties the tree. Afterwards it must shrink back to a lone root leaf
    // and still accept a new entry.
    while (!model.empty()) {
        ASSERT_TRUE(file.Remove(model.begin()->first, model.begin()->second)) << file.Error();
        model.erase(model.begin());
    }
    EXPECT_EQ(Collect(file), Entries{});
    EXPECT_EQ(ntx_test::InspectShape(path).depth, 1);
    EXPECT_FALSE(file.First());
    ASSERT_TRUE(file.Insert(NumberKey(c.key_size, 1), 1));
    EXPECT_EQ(Collect(file), (Entries{{NumberKey(c.key_size, 1), 1}}));
}

// Small distinct_keys values give long runs of one key: {6, 2000, 4000, 40} starts with about 50
// entries per key, and {100, 300, 1500, 5} with about 60.
INSTANTIATE_TEST_SUITE_P(Trees, NtxChurn,
                         testing::Values(ChurnCase{6, 0, 3000, 100000}, ChurnCase{6, 2000, 4000, 40},
                                         ChurnCase{100, 0, 1500, 100000}, ChurnCase{100, 300, 1500, 5},
                                         ChurnCase{256, 50, 800, 1000},
                                         ChurnCase{8, 500, 3000, 300, /*descending=*/true}));

TEST(NtxUpdate, EveryChangeBumpsTheCounterOnce) {
    TempDir dir;
    const std::string path = dir.File("V.NTX");
    ASSERT_EQ(Build(path, Spec(3), {{"AAA", 1}}), "");
    // The builder leaves the counter at 1, and each successful Insert or Remove adds exactly one.
    EXPECT_EQ(Version(path), 1);
    store::NtxFile file;
    ASSERT_TRUE(file.Open(path, false));
    ASSERT_TRUE(file.Insert("BBB", 2));
    EXPECT_EQ(Version(path), 2);
    ASSERT_TRUE(file.Remove("AAA", 1));
    EXPECT_EQ(Version(path), 3);
    // A failed Remove writes nothing, so the counter stays at 3.
    EXPECT_FALSE(file.Remove("AAA", 1));  // gone already: nothing written
    EXPECT_NE(file.Error(), "");
    EXPECT_EQ(Version(path), 3);
}

TEST(NtxUpdate, InsertPutsDuplicatesInRecordOrderAndRespectsUnique) {
    TempDir dir;
    ASSERT_EQ(Build(dir.File("D.NTX"), Spec(2), {{"BB", 5}, {"AA", 1}}), "");
    ASSERT_EQ(Build(dir.File("U.NTX"), Spec(2, /*unique=*/true), {{"BB", 5}}), "");
    store::NtxFile dup;
    store::NtxFile unique;
    ASSERT_TRUE(dup.Open(dir.File("D.NTX"), false));
    ASSERT_TRUE(unique.Open(dir.File("U.NTX"), false));
    // Inserted in the order 9, 2, 7, the duplicates must still end up in record order around the
    // existing 5.
    for (uint32_t recno : {9u, 2u, 7u}) {
        ASSERT_TRUE(dup.Insert("BB", recno));
        EXPECT_EQ(dup.CurrentRecno(), recno);  // the cursor stands on the new entry
        // On the unique index, Insert reports success but adds nothing, as the Collect check below
        // shows.
        ASSERT_TRUE(unique.Insert("BB", recno));
    }
    EXPECT_EQ(Collect(dup), (Entries{{"AA", 1}, {"BB", 2}, {"BB", 5}, {"BB", 7}, {"BB", 9}}));
    EXPECT_EQ(Collect(unique), (Entries{{"BB", 5}}));
    // Keys whose length differs from the key size (2 here) are refused by Insert and by Remove.
    EXPECT_FALSE(dup.Insert("TOO LONG", 3));
    EXPECT_FALSE(dup.Remove("B", 5));
}

TEST(NtxUpdate, ReadOnlyHandleRefusesChanges) {
    TempDir dir;
    ASSERT_EQ(Build(dir.File("R.NTX"), Spec(2), {{"AA", 1}}), "");
    store::NtxFile file;
    ASSERT_TRUE(file.Open(dir.File("R.NTX"), true));
    EXPECT_FALSE(file.Insert("BB", 2));
    EXPECT_FALSE(file.Remove("AA", 1));
    EXPECT_NE(file.Error(), "");
    EXPECT_EQ(Collect(file), (Entries{{"AA", 1}}));
}

// Two handles on one file: each sees the other's changes at its next call, and a cursor whose
// entry was removed meanwhile moves on to what followed it.
TEST(NtxUpdate, HandlesSeeEachOthersChanges) {
    TempDir dir;
    const std::string path = dir.File("S.NTX");
    Entries initial;
    for (uint32_t recno = 1; recno <= 400; ++recno) initial.emplace_back(NumberKey(20, recno * 10), recno);
    ASSERT_EQ(Build(path, Spec(20), initial), "");
    store::NtxFile reader;
    store::NtxFile writer;
    ASSERT_TRUE(reader.Open(path, true));
    ASSERT_TRUE(writer.Open(path, false));

    // Keys are recno * 10, so 2000 belongs to recno 200.
    ASSERT_TRUE(reader.Seek(NumberKey(20, 2000)));
    EXPECT_EQ(reader.CurrentRecno(), 200u);
    // 2005 falls between 2000 and 2010, so the reader's next step must find it.
    ASSERT_TRUE(writer.Insert(NumberKey(20, 2005), 999));
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.CurrentRecno(), 999u);

    ASSERT_TRUE(writer.Remove(NumberKey(20, 2005), 999));
    ASSERT_TRUE(writer.Remove(NumberKey(20, 2010), 201));
    // The reader's current entry (2005) and the one after it (2010) were both removed, so Next
    // lands on 2020, recno 202. Prev then skips the missing 2010 back to 2000.
    ASSERT_TRUE(reader.Next());  // its entry is gone: on to the successor
    EXPECT_EQ(reader.CurrentRecno(), 202u);
    ASSERT_TRUE(reader.Prev());
    EXPECT_EQ(reader.CurrentRecno(), 200u);

    // Heavy change: the whole tree rebuilt underneath the reader.
    for (uint32_t recno = 1; recno <= 150; ++recno)
        ASSERT_TRUE(writer.Remove(NumberKey(20, recno * 10), recno));
    // Keys 10 through 1500 are gone, so the seek misses and stops on 1510, recno 151.
    EXPECT_FALSE(reader.Seek(NumberKey(20, 10)));
    EXPECT_EQ(reader.CurrentRecno(), 151u);
}

// Two processes inserting at once through the index lock lose nothing.
TEST(NtxUpdate, ConcurrentWritersInTwoProcesses) {
    TempDir dir;
    const std::string path = dir.File("P.NTX");
    ASSERT_EQ(Build(path, Spec(8), {}), "");
    // Both processes run the code below. The child inserts odd recnos and the parent even ones, so
    // a full result holds 1200 distinct recnos.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const uint32_t base = child == 0 ? 1 : 2;
    store::NtxFile file;
    // Each process opens its own handle after the fork.
    bool ok = file.Open(path, false);
    for (uint32_t i = 0; ok && i < 600; ++i) {
        const uint32_t recno = base + 2 * i;
        ok = file.Insert(NumberKey(8, (recno * 7919) % 1000), recno);
    }
    // _exit ends the child without running the test framework's exit handling, and the exit status
    // carries the result.
    if (child == 0) _exit(ok ? 0 : 1);
    int status = 0;
    // The parent waits before checking its own result, so the child is reaped even when the
    // parent's inserts failed.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(ok) << file.Error();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Entries entries = Collect(file);
    // 1200 entries with 1200 different recnos means no insert was lost or doubled.
    ASSERT_EQ(entries.size(), 1200u);
    std::set<uint32_t> recnos;
    for (const auto& entry : entries) recnos.insert(entry.second);
    EXPECT_EQ(recnos.size(), 1200u);
}

// A reader without locks, racing a writer process: whatever it meets meanwhile is a clean
// result, and once the writer is done it sees every entry of the grown file.
TEST(NtxUpdate, LockFreeReaderFollowsAWriterProcess) {
    TempDir dir;
    const std::string path = dir.File("G.NTX");
    ASSERT_EQ(Build(path, Spec(12), {}), "");
    store::NtxFile reader;
    // Opened read-only before the fork, and used only by the parent while the child writes.
    ASSERT_TRUE(reader.Open(path, true));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store::NtxFile writer;
        bool ok = writer.Open(path, false);
        for (uint32_t recno = 1; ok && recno <= 3000; ++recno)
            ok = writer.Insert(NumberKey(12, recno * 7 % 3001), recno);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Polls without blocking. Each pass seeks and steps up to 20 entries while the file grows; the
    // results are ignored and only must not crash or hang.
    while (waitpid(child, &status, WNOHANG) == 0) {
        reader.Seek(NumberKey(12, 1500));
        for (int i = 0; i < 20 && reader.Next(); ++i) {
        }
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Entries entries = Collect(reader);
    ASSERT_EQ(entries.size(), 3000u);
    // std::is_sorted on the pairs checks key order, and recno order within equal keys.
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
}

}  // namespace
