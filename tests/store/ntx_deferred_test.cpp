// Deferred index changes: queued by bulk work, applied together in key order.
#include <gtest/gtest.h>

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

struct DeferredCase {
    int key_size;
    int initial;
    int batches;
    int changes_per_batch;
};

class NtxDeferred : public testing::TestWithParam<DeferredCase> {};

// Batches of random inserts and removals (an entry may be added and removed again within one
// batch) against a model. Another handle sees a batch only once it is applied; after each
// batch the tree is sound, holds exactly the model and keeps its pages at least half full.
// 100-byte keys make batches touch more pages than a handle caches, so changed pages are
// written while the batch is still running.
TEST_P(NtxDeferred, BatchesMatchAModel) {
    const DeferredCase c = GetParam();
    TempDir dir;
    const std::string path = dir.File("B.NTX");
    std::mt19937 random(c.key_size + c.initial);
    std::set<std::pair<std::string, uint32_t>> model;
    uint32_t next_recno = 1;
    Entries initial;
    for (; next_recno <= static_cast<uint32_t>(c.initial); ++next_recno) {
        initial.emplace_back(NumberKey(c.key_size, random() % 1000000), next_recno);
        model.insert(initial.back());
    }
    ASSERT_EQ(Build(path, Spec(c.key_size), initial), "");
    store::NtxFile file, other;
    ASSERT_TRUE(file.Open(path, false)) << file.Error();
    ASSERT_TRUE(other.Open(path, true)) << other.Error();
    file.SetDeferredWrites(true);
    for (int batch = 0; batch < c.batches; ++batch) {
        const Entries before(model.begin(), model.end());
        for (int change = 0; change < c.changes_per_batch; ++change) {
            if (model.empty() || random() % 3 != 0) {
                const std::string key = NumberKey(c.key_size, random() % 1000000);
                ASSERT_TRUE(file.Insert(key, next_recno)) << file.Error();
                model.emplace(key, next_recno++);
            } else {
                auto victim = model.begin();
                std::advance(victim, random() % model.size());
                ASSERT_TRUE(file.Remove(victim->first, victim->second)) << file.Error();
                model.erase(victim);
            }
        }
        ASSERT_EQ(Collect(other), before) << "batch " << batch << " seen before it was applied";
        ASSERT_TRUE(file.FlushWrites()) << file.Error();
        ASSERT_EQ(Collect(other), Entries(model.begin(), model.end())) << "after batch " << batch;
        const ntx_test::Shape shape = ntx_test::InspectShape(path);
        if (shape.depth > 1) {
            ASSERT_GE(shape.min_fill, shape.half) << "after batch " << batch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, NtxDeferred,
                         testing::Values(DeferredCase{6, 0, 4, 2000}, DeferredCase{6, 5000, 3, 3000},
                                         DeferredCase{100, 0, 3, 1200}, DeferredCase{100, 2000, 2, 1500}));

TEST(NtxDeferredUse, TheHandleItselfSeesItsQueuedChanges) {
    TempDir dir;
    const std::string path = dir.File("S.NTX");
    ASSERT_EQ(Build(path, Spec(3), {{"BBB", 1}}), "");
    store::NtxFile file;
    ASSERT_TRUE(file.Open(path, false));
    file.SetDeferredWrites(true);
    ASSERT_TRUE(file.Insert("AAA", 2));
    ASSERT_TRUE(file.Insert("CCC", 3));
    ASSERT_TRUE(file.Remove("BBB", 1));
    ASSERT_TRUE(file.First()) << file.Error();
    EXPECT_EQ(file.CurrentKey(), "AAA");
    ASSERT_TRUE(file.Next());
    EXPECT_EQ(file.CurrentKey(), "CCC");
    EXPECT_FALSE(file.Next());
}

TEST(NtxDeferredUse, AnImpossibleChangeIsReportedAndTheRestApplied) {
    TempDir dir;
    const std::string path = dir.File("E.NTX");
    ASSERT_EQ(Build(path, Spec(3), {{"BBB", 1}}), "");
    {
        store::NtxFile file;
        ASSERT_TRUE(file.Open(path, false));
        file.SetDeferredWrites(true);
        ASSERT_TRUE(file.Insert("AAA", 2));
        ASSERT_TRUE(file.Remove("ZZZ", 9));  // not there: found out when applied
        EXPECT_FALSE(file.Insert("TOO LONG", 3)) << "a key of the wrong size is refused at once";
        EXPECT_FALSE(file.FlushWrites());
        EXPECT_NE(file.Error(), "");
        EXPECT_TRUE(file.FlushWrites()) << "nothing left to apply";
        ASSERT_TRUE(file.Insert("CCC", 4));
    }  // closing applies what is queued
    store::NtxFile reader;
    ASSERT_TRUE(reader.Open(path, true));
    EXPECT_EQ(Collect(reader), (Entries{{"AAA", 2}, {"BBB", 1}, {"CCC", 4}}));
}

TEST(NtxDeferredUse, ARefusedHandleQueuesNothing) {
    TempDir dir;
    const std::string path = dir.File("R.NTX");
    ASSERT_EQ(Build(path, Spec(3), {{"BBB", 1}}), "");
    store::NtxFile file;
    ASSERT_TRUE(file.Open(path, true));
    file.SetDeferredWrites(true);
    EXPECT_FALSE(file.Insert("AAA", 2));
    EXPECT_NE(file.Error(), "");
    store::NtxFile closed;
    closed.SetDeferredWrites(true);
    EXPECT_FALSE(closed.Insert("AAA", 2));
}

}  // namespace
