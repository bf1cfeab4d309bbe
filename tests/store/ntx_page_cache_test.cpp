/*
 * Tests the fixed-capacity page cache, keyed by file offset. Insert returns a writable page
 * buffer, Find returns it or null and counts as a use, and a full cache evicts its least recently
 * used page. Erase and Clear free slots without evicting other pages.
 */
#include "store/ntx/ntx_page_cache.h"

#include <gtest/gtest.h>

namespace {

using store::ntx::PageCache;

TEST(NtxPageCache, EvictsTheLeastRecentlyUsedPage) {
    PageCache cache(3);
    // The first byte of each page records its offset divided by 1024, so a buffer handed back for
    // the wrong offset would show in the checks below.
    for (uint32_t offset : {1024u, 2048u, 3072u}) *cache.Insert(offset) = static_cast<uint8_t>(offset >> 10);
    ASSERT_NE(cache.Find(1024), nullptr);  // 2048 is now the oldest
    *cache.Insert(4096) = 4;
    EXPECT_EQ(cache.Find(2048), nullptr);
    ASSERT_NE(cache.Find(1024), nullptr);
    EXPECT_EQ(*cache.Find(1024), 1);
    EXPECT_EQ(*cache.Find(3072), 3);
    EXPECT_EQ(*cache.Find(4096), 4);
}

TEST(NtxPageCache, EraseAndClearFreeSlots) {
    PageCache cache(2);
    cache.Insert(1024);
    cache.Insert(2048);
    cache.Erase(1024);
    EXPECT_EQ(cache.Find(1024), nullptr);
    cache.Insert(3072);  // takes the erased slot: 2048 stays
    EXPECT_NE(cache.Find(2048), nullptr);
    cache.Clear();
    EXPECT_EQ(cache.Find(2048), nullptr);
    EXPECT_EQ(cache.Find(3072), nullptr);
    // Nine inserts into two slots: only the last two, 8192 and 9216, survive.
    for (uint32_t offset = 1024; offset < 1024 * 10; offset += 1024) *cache.Insert(offset) = 7;
    EXPECT_NE(cache.Find(1024 * 9), nullptr);
    EXPECT_NE(cache.Find(1024 * 8), nullptr);
    EXPECT_EQ(cache.Find(1024 * 7), nullptr);
}

}  // namespace
