// The thumbnail cache: a miss is made once, off the main thread, and reported on the main
// thread; a hit is at hand at once; the key asked for least recently goes first when it is full;
// nothing is reported to an owner that has gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "app/AppFixture.h"
#include "ui_support/ThumbnailCache.h"

namespace corvisto::testing {
namespace {

class ThumbnailCacheTest : public ::testing::Test {
protected:
    /// A make function that counts its calls and records whether one ran on the main thread.
    ThumbnailCache<int>::Make maker(int side) {
        return [this, side] {
            ++m_made;
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                m_madeOnMain = true;
            }
            return QImage(side, side, QImage::Format_ARGB32);
        };
    }

    std::atomic<int> m_made = 0;
    std::atomic<bool> m_madeOnMain = false;
    int m_arrivals = 0;
};

TEST_F(ThumbnailCacheTest, AMissIsMadeOnceOnThePoolAndThenFoundAtOnce) {
    QObject owner;
    ThumbnailCache<int> cache(&owner, [&] { ++m_arrivals; });
    EXPECT_FALSE(cache.find(1, maker(8)));
    EXPECT_FALSE(cache.find(1, maker(8))) << "still being made";
    ASSERT_TRUE(waitFor([&] { return m_arrivals == 1; }));
    const auto found = cache.find(1, maker(8));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->width(), 8);
    EXPECT_EQ(m_made, 1);
    EXPECT_FALSE(m_madeOnMain);
}

TEST_F(ThumbnailCacheTest, TheKeyAskedForLeastRecentlyGoesFirst) {
    QObject owner;
    ThumbnailCache<int> cache(
        &owner, [&] { ++m_arrivals; }, 2);
    cache.find(1, maker(1));
    cache.find(2, maker(2));
    ASSERT_TRUE(waitFor([&] { return m_arrivals == 2; }));
    ASSERT_TRUE(cache.find(1, maker(1)));
    EXPECT_FALSE(cache.find(3, maker(3)));
    ASSERT_TRUE(waitFor([&] { return m_arrivals == 3; }));
    EXPECT_TRUE(cache.find(1, maker(1)));
    EXPECT_TRUE(cache.find(3, maker(3)));
    EXPECT_EQ(m_made, 3);
    EXPECT_FALSE(cache.find(2, maker(2))) << "2 was dropped and is made again";
    ASSERT_TRUE(waitFor([&] { return m_arrivals == 4; }));
    EXPECT_EQ(m_made, 4);
}

TEST_F(ThumbnailCacheTest, NothingArrivesForAnOwnerThatHasGone) {
    auto owner = std::make_unique<QObject>();
    auto cache = std::make_unique<ThumbnailCache<int>>(owner.get(), [&] { ++m_arrivals; });
    cache->find(1, maker(4));
    owner.reset();
    cache.reset();
    // The making ends, then its hand-back is delivered.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_made, 1);
    EXPECT_EQ(m_arrivals, 0);
}

}  // namespace
}  // namespace corvisto::testing
