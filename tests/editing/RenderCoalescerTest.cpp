// The preview scheduling rule, step by step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/RenderCoalescer.h"

namespace corvisto {
namespace {

// 'r' = a request, 'f' = the running render ends. Expected: what each step answered
// (1 = start a render now) and how many renders ran in all.
struct Case {
    std::string steps;
    std::vector<bool> answers;
    int renders;
};

TEST(RenderCoalescerTest, StartsAtMostOneAndExactlyOneMoreForRequestsMeanwhile) {
    const std::vector<Case> cases = {
        {"rf", {true, false}, 1},
        {"rrf", {true, false, true}, 2},
        {"rrrrrf", {true, false, false, false, false, true}, 2},
        {"rrrff", {true, false, false, true, false}, 2},
        {"rfrf", {true, false, true, false}, 2},
        {"rrfrff", {true, false, true, false, true, false}, 3},
        {"f", {false}, 0},
    };
    for (const Case& c : cases) {
        RenderCoalescer coalescer;
        std::vector<bool> answers;
        int renders = 0;
        for (const char step : c.steps) {
            const bool start = step == 'r' ? coalescer.request() : coalescer.finish();
            answers.push_back(start);
            renders += start ? 1 : 0;
        }
        EXPECT_EQ(answers, c.answers) << c.steps;
        EXPECT_EQ(renders, c.renders) << c.steps;
    }
}

TEST(RenderCoalescerTest, RunningAndPendingFollowTheRenders) {
    RenderCoalescer coalescer;
    EXPECT_FALSE(coalescer.isRunning());
    coalescer.request();
    EXPECT_TRUE(coalescer.isRunning());
    EXPECT_FALSE(coalescer.isPending());
    coalescer.request();
    EXPECT_TRUE(coalescer.isPending());
    coalescer.finish();
    EXPECT_TRUE(coalescer.isRunning());
    EXPECT_FALSE(coalescer.isPending());
    coalescer.finish();
    EXPECT_FALSE(coalescer.isRunning());
}

}  // namespace
}  // namespace corvisto
