// Number formatting of the render log and whole lines on the chosen streams.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "render/RenderLog.h"

namespace corvisto {
namespace {

// One value and the exact text expected for it. The comparison is on characters, so a different
// exponent style fails even where the number is the same.
struct FormatCase {
    double value;
    const char* text;
};

class FormatDoubleTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDoubleTest, ShortestFormThatReadsBackWithDecimalZeroForWholeNumbers) {
    EXPECT_EQ(formatDouble(GetParam().value), GetParam().text);
}

// Whole numbers gain ".0", and the sign of -0.0 is kept. A third needs sixteen digits to read back
// as the same double, while 0.1 needs one. 1e16 is whole but gets no ".0", because it is written
// with an exponent; inf and nan get none either.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatDoubleTest,
    ::testing::Values(FormatCase{119, "119.0"}, FormatCase{0, "0.0"}, FormatCase{-0.0, "-0.0"},
                      FormatCase{-3, "-3.0"}, FormatCase{0.25, "0.25"}, FormatCase{0.1, "0.1"},
                      FormatCase{1201.5, "1201.5"}, FormatCase{1.0 / 3, "0.3333333333333333"},
                      FormatCase{1e16, "1e+16"}, FormatCase{2.5e-7, "2.5e-07"},
                      FormatCase{std::numeric_limits<double>::infinity(), "inf"},
                      FormatCase{std::nan(""), "nan"}));

TEST(RenderLogTest, WritesProgressAndDiagnosticsAsWholeLinesToTheirStreams) {
    std::ostringstream progress;
    std::ostringstream diagnostics;
    RenderLog log(progress, diagnostics);

    // Mixed argument types show that just the doubles take the ".0" form: 99.0 keeps it, while the
    // int 2 and the size_t 3 stay bare.
    log.line("placement  tl:", 99.0, ",", 199.0, " screen ", 2, " of ", std::size_t{3});
    log.problem("screen \"", std::string("a"), "\" skipped");

    EXPECT_EQ(progress.str(), "placement  tl:99.0,199.0 screen 2 of 3\n");
    EXPECT_EQ(diagnostics.str(), "screen \"a\" skipped\n");
}

TEST(RenderLogTest, LinesFromSeveralThreadsDoNotInterleave) {
    std::ostringstream progress;
    std::ostringstream diagnostics;
    RenderLog log(progress, diagnostics);
    std::vector<std::thread> threads;
    // Four threads write 200 lines each, so 800 are expected. A string stream does no locking, so
    // keeping lines whole is up to the log.
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&log, thread] {
            for (int i = 0; i < 200; ++i) {
                log.line("thread ", thread, " line ", i, " took ", 0.5, " seconds.");
            }
        });
    }
    // Joining comes before reading the stream, since reading it during a write would be a data
    // race.
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::istringstream text(progress.str());
    int count = 0;
    for (std::string line; std::getline(text, line); ++count) {
        // A line mixed with another loses its opening or its ending; the count below catches lost
        // or merged lines.
        ASSERT_TRUE(line.starts_with("thread ") && line.ends_with(" took 0.5 seconds.")) << line;
    }
    EXPECT_EQ(count, 800);
}

TEST(StopwatchTest, MeasuresElapsedSecondsFromItsStart) {
    const Stopwatch stopwatch;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // There is a lower bound alone, because a sleep may last longer than asked on a busy machine.
    EXPECT_GE(stopwatch.seconds(), 0.005);
}

}  // namespace
}  // namespace corvisto
