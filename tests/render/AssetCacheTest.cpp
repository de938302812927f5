// The bounded asset cache: byte accounting, least-recently-used eviction, counters, threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "render/AssetCache.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::solidImage;

/// An asset of width × height pixels: 4 × width × height bytes in the cache.
CachedAsset asset(int width, int height) {
    return {solidImage(width, height, testing::kRed), {double(width), double(height)}};
}

TEST(AssetCacheTest, FindsWhatWasInsertedAndCountsHitsAndMisses) {
    AssetCache cache(1 << 20);
    cache.insert("a", asset(10, 20));

    // This is the one hit and the lookup of "b" is the one miss that the counters must show below.
    const auto found = cache.find("a");
    EXPECT_FALSE(cache.find("b").has_value());

    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size, (SizeD{10, 20}));
    EXPECT_EQ(found->image.extent(), (RectD{0, 0, 10, 20}));
    const AssetCacheStats stats = cache.stats();
    EXPECT_EQ(stats.hits, 1u);
    EXPECT_EQ(stats.misses, 1u);
    EXPECT_EQ(stats.entries, 1u);
    EXPECT_EQ(stats.bytes, 10u * 20u * 4u);
}

TEST(AssetCacheTest, DropsTheLeastRecentlyUsedEntriesWhenTheBytesExceedTheLimit) {
    AssetCache cache(3 * 400);  // three 10 × 10 assets
    cache.insert("a", asset(10, 10));
    cache.insert("b", asset(10, 10));
    cache.insert("c", asset(10, 10));
    ASSERT_TRUE(cache.find("a").has_value());  // "b" is now the least recently used

    // A fourth asset would bring the total to 1600 bytes against a limit of 1200. Dropping "b"
    // alone is enough, so "c" has to survive although it is older than "a" by last use.
    cache.insert("d", asset(10, 10));

    EXPECT_TRUE(cache.find("a").has_value());
    EXPECT_FALSE(cache.find("b").has_value());
    EXPECT_TRUE(cache.find("c").has_value());
    EXPECT_TRUE(cache.find("d").has_value());
    // A total equal to the limit is allowed.
    EXPECT_EQ(cache.stats().bytes, 3u * 400u);
}

TEST(AssetCacheTest, KeepsNothingLargerThanTheLimitAndReplacesEntriesUnderTheSameKey) {
    AssetCache cache(1000);
    cache.insert("small", asset(10, 10));
    // This asset needs 40,000 bytes. It must be turned away without first evicting "small" to make
    // room.
    cache.insert("huge", asset(100, 100));
    EXPECT_FALSE(cache.find("huge").has_value());
    EXPECT_TRUE(cache.find("small").has_value());

    // Replacing must subtract the old 400 bytes before adding the new 100, otherwise the total
    // would read 500.
    cache.insert("small", asset(5, 5));
    EXPECT_EQ(cache.find("small")->size, (SizeD{5, 5}));
    EXPECT_EQ(cache.stats().bytes, 100u);
    EXPECT_EQ(cache.stats().entries, 1u);
}

TEST(AssetCacheTest, SizeOnlyEntriesCostNoPixelBytes) {
    // An empty image counts as 0 bytes, so the entry fits even a limit of zero.
    AssetCache cache(0);
    cache.insert("size", {Image{}, {3000, 6000}});
    EXPECT_EQ(cache.find("size")->size, (SizeD{3000, 6000}));
    EXPECT_EQ(cache.stats().bytes, 0u);
}

TEST(AssetCacheTest, LoweringTheLimitTrimsAndClearDropsEverythingButTheCounters) {
    AssetCache cache(10'000);
    cache.insert("a", asset(10, 10));
    cache.insert("b", asset(10, 10));
    cache.noteDecode();

    // The cache holds 800 bytes here, so the older "a" goes and "b" stays at exactly 400.
    cache.setByteLimit(400);
    EXPECT_EQ(cache.stats().entries, 1u);
    // This lookup is the single hit expected after the clear.
    EXPECT_TRUE(cache.find("b").has_value());

    cache.clear();
    const AssetCacheStats stats = cache.stats();
    EXPECT_EQ(stats.entries, 0u);
    EXPECT_EQ(stats.bytes, 0u);
    EXPECT_EQ(stats.decodes, 1u);
    EXPECT_EQ(stats.hits, 1u);
}

TEST(AssetCacheTest, StaysConsistentUnderUseFromSeveralThreads) {
    AssetCache cache(20 * 400);
    const CachedAsset shared = asset(10, 10);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        // The index is captured by value because the loop changes it while earlier threads are
        // running.
        threads.emplace_back([&cache, &shared, thread] {
            for (int i = 0; i < 500; ++i) {
                // 7 and 40 share no factor, so 40 successive steps visit 40 different keys. Only
                // 20 assets fit, which keeps eviction going.
                const std::string key = std::to_string((i * 7 + thread) % 40);
                // Lookup and insertion are separate calls, so two threads can miss the same key
                // and both insert it. The split between hits and misses therefore varies, and only
                // their sum, 4 × 500, is checked.
                if (!cache.find(key)) {
                    cache.insert(key, shared);
                }
                cache.noteDecode();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const AssetCacheStats stats = cache.stats();
    EXPECT_EQ(stats.hits + stats.misses, 2000u);
    EXPECT_EQ(stats.decodes, 2000u);
    EXPECT_LE(stats.entries, 20u);
    // Holds only if racing insertions and evictions kept the byte total in step with the entries.
    EXPECT_EQ(stats.bytes, stats.entries * 400u);
}

}  // namespace
}  // namespace corvisto
