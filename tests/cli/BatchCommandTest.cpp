// `corvisto batch`, run as the real executable on a generated store set: the job list of a
// dry run and of shards, a run with one failing picture (its line, the summary, the exit
// status), a rerun, and the usage and plan errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchFixture.h"
#include "cli/RunCorvisto.h"

namespace corvisto {
namespace {

using testing::Outcome;
using testing::runCorvisto;

// getline drops the line ends, so a final newline adds no empty entry, while blank lines inside
// the text are kept. Empty text gives an empty list, on which front() and back() must not be
// called.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

class BatchCommandTest : public ::testing::Test {
protected:
    // Puts the plan and the output folder first and the extra options after them, so each run
    // within a test writes to the same folder. The rerun test depends on that.
    Outcome batch(std::vector<std::string> extra) {
        std::vector<std::string> arguments{"batch", m_set.planFile().string(), "-o",
                                           m_output.path().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runCorvisto(arguments, 120);
    }

    // GoogleTest creates a new fixture object for each test, so a screenshot removed or a plan
    // rewritten in one test is not carried over to the next.
    testing::StoreSetFixture m_set;
    testing::TempDir m_output;
};

TEST_F(BatchCommandTest, DryRunListsOnePathPerPictureAndShardsSplitIt) {
    const Outcome all = batch({"--dry-run"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const auto paths = linesOf(all.out);
    ASSERT_EQ(paths.size(), 16u);
    EXPECT_EQ(paths.front(), "ar/phone/tall/01-home.png");
    // A multiset keeps duplicates, so a picture listed by two shards makes the comparison fail
    // just as a lost one does. A plain set would hide the repeat.
    std::multiset<std::string> sharded;
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        const Outcome part = batch({"--dry-run", "--shard", shard});
        ASSERT_EQ(part.exitCode, 0) << part.err;
        for (const std::string& path : linesOf(part.out)) {
            sharded.insert(path);
        }
    }
    EXPECT_EQ(sharded, std::multiset<std::string>(paths.begin(), paths.end()));
    EXPECT_EQ(linesOf(batch({"--dry-run", "--only", "ja/tablet/*"}).out).size(), 4u);
    // A dry run only lists: it must leave no manifest behind.
    EXPECT_FALSE(std::filesystem::exists(m_output.path() / "manifest.json"));
}

TEST_F(BatchCommandTest, AFailedPictureIsReportedAndTheOthersAreWritten) {
    // Four of the 16 pictures need this one screenshot. They fail, the other 12 must still be
    // written, and the exit status is 1.
    std::filesystem::remove(m_set.folder() / "shots" / "ja" / "02-list.png");
    const Outcome first = batch({"--jobs", "2"});
    EXPECT_EQ(first.exitCode, 1);
    const auto errors = linesOf(first.err);
    ASSERT_EQ(errors.size(), 4u) << first.err;
    // With two jobs the order of the lines isn't fixed, so each line is checked for what all four
    // share.
    for (const std::string& line : errors) {
        EXPECT_TRUE(line.starts_with("failed ja/")) << line;
        EXPECT_NE(line.find("screenshot \"02-list\" is missing"), std::string::npos) << line;
    }
    const auto lines = linesOf(first.out);
    // Twelve "rendered" lines and the summary, which comes last. Failures go to stderr and are not
    // among them.
    ASSERT_EQ(lines.size(), 13u) << first.out;
    EXPECT_TRUE(lines.front().starts_with("rendered ")) << lines.front();
    // The comparison stops at "in " because the elapsed time after it varies from run to run.
    EXPECT_TRUE(lines.back().starts_with("16 pictures: 12 rendered, 0 up to date, 4 failed, in "))
        << lines.back();
    EXPECT_TRUE(std::filesystem::exists(m_output.path() / "ar/tablet/wide/02-list.png"));
    EXPECT_TRUE(std::filesystem::exists(m_output.path() / "manifest.json"));

    // With the screenshot back, the second run renders just the 4 pictures that failed and counts
    // the 12 earlier ones as up to date.
    m_set.writeScreenshot("ja", "02-list", {0.5, 0.5, 0.5, 1});
    const Outcome second = batch({});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(linesOf(second.out)
                    .back()
                    .starts_with("16 pictures: 4 rendered, 12 up to date, 0 failed, in "))
        << second.out;
}

TEST_F(BatchCommandTest, UsageAndPlanErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    // The plan is valid JSON, but maxLines is text instead of an integer. The option cases below
    // use this same plan and still expect their own message, so bad options are reported before
    // the plan's contents.
    m_set.writePlan(R"({"catalogue": "catalogue/catalogue.json", "devices": [],
                        "outputs": [{"name": "x", "size": "300x600", "caption": {"maxLines": "2"}}]})");
    const std::string plan = m_set.planFile().string();
    // Exit status 2 stands for wrong usage and 1 for a plan that can't be used.
    const std::vector<Case> cases = {
        {{"batch"}, 2, "error: the plan file is required"},
        {{"batch", plan, "--jobs", "0"}, 2, "error: --jobs takes a number from 1 to 256"},
        {{"batch", plan, "--shard", "4/3"},
         2,
         "error: --shard takes K/N with 1 <= K <= N, not \"4/3\""},
        {{"batch", plan, "--colour"}, 2, "error: unknown option or missing value: \"--colour\""},
        {{"batch", plan},
         1,
         "error: the plan " + plan +
             " cannot be used: outputs[0].caption.maxLines: expected an integer"},
    };
    for (const Case& each : cases) {
        const Outcome outcome = runCorvisto(each.arguments);
        EXPECT_EQ(outcome.exitCode, each.exitCode) << each.message;
        // Only the first line is compared, so further text may follow the message.
        EXPECT_EQ(linesOf(outcome.err).front(), each.message);
    }
}

}  // namespace
}  // namespace corvisto
