// The live preview's schedule on real worker threads: bursts collapse into the newest values,
// computations never overlap, failures keep nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <atomic>
#include <future>
#include <vector>

#include "app/AppFixture.h"
#include "layer_editors/LivePreview.h"

namespace corvisto::testing {
namespace {

/// A 1 × 1 image whose red component is `value`.
QImage marked(int value) {
    QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
    // QColor(value, 0, 0) is opaque, so the premultiplied format leaves the red component at
    // exactly `value`, provided it lies in 0 to 255.
    image.fill(QColor(value, 0, 0));
    return image;
}

class LivePreviewTest : public ::testing::Test {
protected:
    LivePreviewTest() {
        // Connected before any request, so m_shown lists the shown values in the order they
        // arrive.
        QObject::connect(&m_live, &LivePreview::ready, [this](const QImage& image) {
            m_shown.push_back(image.pixelColor(0, 0).red());
        });
    }

    /// A job that shows `value`, counting how many jobs run at once.
    LivePreview::Job job(int value) {
        return [this, value]() -> std::optional<QImage> {
            const int now = ++m_running;
            int seen = m_mostAtOnce.load();
            // A failed exchange reloads `seen`, so the loop ends once this count is stored or a
            // count at least as high is found: with now = 2 and seen = 1 it stores 2, or gives up
            // if another thread has stored 3.
            while (now > seen && !m_mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            --m_running;
            return marked(value);
        };
    }

    LivePreview m_live;
    std::vector<int> m_shown;
    std::atomic<int> m_running{0};
    std::atomic<int> m_mostAtOnce{0};
};

TEST_F(LivePreviewTest, ABurstGivesTheFirstAndTheLastValue) {
    // No event-loop turn happens between the requests, and the values 2 to 99 are each replaced
    // before their job starts.
    for (int value = 1; value <= 100; ++value) {
        m_live.request(job(value));
    }
    ASSERT_TRUE(waitFor([&] { return m_live.isIdle(); }));
    EXPECT_EQ(m_live.startedCount(), 2);
    EXPECT_EQ(m_shown, (std::vector<int>{1, 100}));
}

TEST_F(LivePreviewTest, RequestsDuringAComputationWaitForIt) {
    std::promise<void> release;
    // The job captures this by copy, which a plain std::future does not allow.
    std::shared_future<void> released = release.get_future().share();
    m_live.request([this, released]() -> std::optional<QImage> {
        // m_running stays raised while this job is held, so a job(value) starting meanwhile would
        // count 2 and record it in m_mostAtOnce.
        ++m_running;
        released.wait();
        --m_running;
        return marked(1);
    });
    // Requests while the first runs, spread over event-loop turns, start nothing.
    for (int value = 2; value <= 10; ++value) {
        m_live.request(job(value));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(m_live.startedCount(), 1);
    EXPECT_FALSE(m_live.isIdle());
    // Has to come before the wait: until then the first job cannot return and the preview cannot
    // become idle.
    release.set_value();
    ASSERT_TRUE(waitFor([&] { return m_live.isIdle(); }));
    EXPECT_EQ(m_live.startedCount(), 2);
    EXPECT_EQ(m_shown, (std::vector<int>{1, 10}));
    EXPECT_LE(m_mostAtOnce.load(), 1);
}

TEST_F(LivePreviewTest, AFailedComputationShowsNothingAndSettles) {
    int settled = 0;
    QObject::connect(&m_live, &LivePreview::settled, [&] { ++settled; });
    m_live.request([]() -> std::optional<QImage> { return std::nullopt; });
    // An empty result emits no `ready`, so `settled` is the signal to wait for.
    ASSERT_TRUE(waitFor([&] { return settled == 1; }));
    EXPECT_TRUE(m_shown.empty());
    m_live.request(job(7));
    ASSERT_TRUE(waitFor([&] { return settled == 2; }));
    EXPECT_EQ(m_shown, (std::vector<int>{7}));
}

}  // namespace
}  // namespace corvisto::testing
