// The thread-safe cache bounded by cost and count: least recently used entries go first.
#include "ui/CostCache.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quorin::ui {
namespace {

// Three entries of 40 make 120, over the limit of 100, so one must go. The lookup of a has made b
// the oldest, and dropping b leaves 80.
TEST(CostCacheTest, OverTheCostLimitTheLeastRecentlyUsedGoFirst) {
    CostCache<std::string, int> cache(100);
    cache.insert("a", 1, 40);
    cache.insert("b", 2, 40);
    ASSERT_EQ(cache.find("a"), 1); // a is now the most recently used
    cache.insert("c", 3, 40);
    EXPECT_EQ(cache.find("b"), std::nullopt);
    EXPECT_EQ(cache.find("a"), 1);
    EXPECT_EQ(cache.find("c"), 3);
    EXPECT_EQ(cache.totalCost(), 80u);
}

TEST(CostCacheTest, ReplacingAKeyCountsOnlyItsNewCost) {
    CostCache<std::string, int> cache(100);
    cache.insert("a", 1, 90);
    // Were the old cost still counted, the total would be 120 and not 30.
    cache.insert("a", 2, 30);
    EXPECT_EQ(cache.totalCost(), 30u);
    EXPECT_EQ(cache.find("a"), 2);
    // 30 + 70 is exactly the limit, which still fits, so both entries stay.
    cache.insert("b", 3, 70);
    EXPECT_EQ(cache.count(), 2u);
}

TEST(CostCacheTest, AnEntryAboveTheWholeLimitIsNotKeptAndPushesNothingOut) {
    CostCache<std::string, int> cache(100);
    cache.insert("small", 1, 10);
    // At 101 it could not fit even in an empty cache, so making room for it would only lose the
    // small entry.
    cache.insert("huge", 2, 101);
    EXPECT_EQ(cache.find("huge"), std::nullopt);
    EXPECT_EQ(cache.find("small"), 1);
}

TEST(CostCacheTest, ACountLimitEvictsBeyondItsNumberWhateverTheCost) {
    // A cost limit of 0 sets no bound on cost: three entries of a million each stay, and only the
    // count of 3 evicts.
    CostCache<int, int> cache(0, 3);
    for (int i = 0; i < 5; ++i)
        cache.insert(i, i, 1'000'000);
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_EQ(cache.find(0), std::nullopt);
    EXPECT_EQ(cache.find(1), std::nullopt);
    EXPECT_EQ(cache.find(4), 4);
}

TEST(CostCacheTest, RemoveAndClearGiveBackTheirCost) {
    CostCache<std::string, int> cache(100);
    cache.insert("a", 1, 20);
    cache.insert("b", 2, 30);
    cache.remove("a");
    // Removing a key that is absent changes nothing, so the total is 50 - 20 = 30.
    cache.remove("missing");
    EXPECT_EQ(cache.totalCost(), 30u);
    cache.clear();
    EXPECT_EQ(cache.totalCost(), 0u);
    EXPECT_EQ(cache.find("b"), std::nullopt);
}

TEST(CostCacheTest, ThreadsInsertingAndReadingAtOnceKeepItsSumsRight) {
    CostCache<int, int> cache(1000);
    std::vector<std::thread> threads;
    // Each thread's keys start 10,000 apart and span 2,000, so no two threads insert the same key.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                cache.insert(t * 10'000 + i, i, 7);
                cache.find(t * 10'000 + i / 2);
                // Removes the key inserted just before, if it is still there; at i = 0 that key
                // was never inserted, which exercises a missing one too.
                if (i % 5 == 0) cache.remove(t * 10'000 + i - 1);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(cache.totalCost(), 1000u);
    // Every entry costs 7, so the sum must match the count exactly. At most 142 entries fit,
    // costing 994, and an update lost between threads would break the equality.
    EXPECT_EQ(cache.totalCost(), cache.count() * 7);
}

} // namespace
} // namespace quorin::ui
