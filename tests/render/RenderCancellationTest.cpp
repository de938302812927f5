// Stopping a render: a cancelled render ends promptly and gives no picture, whether it is
// stopped between its steps or in the middle of computing pixels.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "render/RenderTestSupport.h"
#include "render/Renderer.h"

namespace corvisto {
namespace {

using Clock = std::chrono::steady_clock;

/// A stream buffer that hands every flushed line to a callback.
class LineWatcher : public std::stringbuf {
public:
    explicit LineWatcher(std::function<void(const std::string&)> onLine)
        : m_onLine(std::move(onLine)) {}

protected:
    int sync() override {
        m_onLine(str());
        str({});
        return 0;
    }

private:
    std::function<void(const std::string&)> m_onLine;
};

class RenderCancellation : public ::testing::Test {
protected:
    /// Renders the fixture, calling `onLine` with each progress line as it is written.
    std::optional<Raster> render(std::function<void(const std::string&)> onLine,
                                 double maxRenderSize = 1400) {
        LineWatcher watcher(std::move(onLine));
        std::ostream progress(&watcher);
        std::ostringstream diagnostics;
        RenderLog log(progress, diagnostics);
        MockupRenderConfiguration configuration = testing::showingQuadrants(m_fixture.mockup());
        configuration.maxRenderSize = maxRenderSize;
        configuration.glare = true;
        configuration.shadow = true;
        configuration.reflectionHeight = 10;
        configuration.backgroundFill = "Gradient";
        return CVHelper::renderMockup(m_fixture.mockup(), configuration, m_fixture.images(),
                                      {.cache = nullptr,
                                       .depth = ComponentDepth::Sixteen,
                                       .log = &log,
                                       .store = nullptr,
                                       .cancelled = &m_cancelled});
    }

    testing::FixtureFolder m_fixture{[] {
        testing::FixtureOptions options;
        options.width = 1600;
        options.height = 3200;
        options.reflectionPosition = 3050;
        return options;
    }()};
    std::atomic<bool> m_cancelled{false};
};

TEST_F(RenderCancellation, AnUnusedFlagChangesNothing) {
    const auto raster = render([](const std::string&) {}, 300);
    ASSERT_TRUE(raster.has_value());
    EXPECT_EQ(raster->height(), 300);
}

TEST_F(RenderCancellation, StoppedBetweenStepsGivesNothing) {
    bool sawScreen = false;
    const auto raster = render([&](const std::string& line) {
        if (line.find("processing screenshot") != std::string::npos) {
            sawScreen = true;
            m_cancelled = true;
        }
    });
    EXPECT_TRUE(sawScreen);
    EXPECT_FALSE(raster.has_value());
}

TEST_F(RenderCancellation, StoppedWhileComputingPixelsEndsPromptly) {
    // An export-size render at 16 bits takes far longer than the moment it is stopped after
    // its screens are placed, while the whole composition is being computed.
    std::mutex mutex;
    std::condition_variable placed;
    bool screensPlaced = false;
    Clock::time_point stoppedAt;
    std::thread stopper([&] {
        std::unique_lock lock(mutex);
        placed.wait(lock, [&] { return screensPlaced; });
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stoppedAt = Clock::now();
        m_cancelled = true;
    });
    const auto raster = render(
        [&](const std::string& line) {
            if (line.find("mockupBottomY") != std::string::npos) {
                const std::lock_guard lock(mutex);
                screensPlaced = true;
                placed.notify_one();
            }
        },
        3200);
    const Clock::time_point ended = Clock::now();
    stopper.join();
    EXPECT_FALSE(raster.has_value());
    // Generous for a shared machine and a sanitizer build; libvips stops within one tile.
    EXPECT_LT(ended - stoppedAt, std::chrono::seconds(1));
}

}  // namespace
}  // namespace corvisto
