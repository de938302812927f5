// The command's front door, run as the real executable: version, help from the command table,
// the global options and JSON output.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/RunCorvisto.h"
#include "common/TempDir.h"
#include "platform/ScopedTestConditions.h"
#include "render/fixture/MockupFixture.h"

namespace corvisto {
namespace {

using testing::Outcome;
using testing::runCorvisto;

// Runs the executable with varying arguments and compares its exit codes and its two output
// streams. The help test walks through cli::commands() and expects the printed texts to match that
// table, so a command added there is covered without a change here. The render test writes one
// fixture catalogue and repeats the same render with a global option before the command, after it,
// and in the place of an option's value.
class FrontDoorTest : public ::testing::Test {
protected:
    testing::TempDir m_folder;
    // Loads remember their mockup ids in the cache folder: keep them out of the real one.
    testing::ScopedEnvironment m_cacheHome{"XDG_CACHE_HOME", m_folder.path().string()};
};

TEST_F(FrontDoorTest, VersionAndHelpAnswerOnStandardOutput) {
    const Outcome version = runCorvisto({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The build text after it is left open. The version macro must be a string literal, since it
    // is joined to its neighbours at compile time.
    EXPECT_EQ(version.out.rfind("corvisto " CORVISTO_TEST_VERSION " (build ", 0), 0u)
        << version.out;

    const Outcome overview = runCorvisto({"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    EXPECT_EQ(runCorvisto({"help"}).out, overview.out);
    for (const cli::Command& command : cli::commands()) {
        // The two spaces in front and the one behind make this match the command's line in the
        // list, not its name inside another word.
        EXPECT_NE(overview.out.find("  " + std::string(command.name) + ' '), std::string::npos)
            << command.name;
        const Outcome help = runCorvisto({"help", std::string(command.name)});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind("Usage: corvisto " + std::string(command.name), 0), 0u);
        // Both ways of asking for a command's help must give the same text, as the two general
        // forms do above.
        EXPECT_EQ(runCorvisto({std::string(command.name), "--help"}).out, help.out);
    }
    EXPECT_NE(overview.out.find("Exit status:\n  0  success\n  1  "), std::string::npos);

    const Outcome unknown = runCorvisto({"help", "frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err,
              "error: unknown command \"frobnicate\" (corvisto help lists the commands)\n");
}

TEST_F(FrontDoorTest, JsonAndQuietOutputOfARender) {
    // The default options give one mockup, "fixture-phone", with one screen and a 200 x 400 frame.
    // The numbers expected below come from it.
    const auto catalogue =
        testing::writeFixtureCatalogue(m_folder.path(), {testing::FixtureOptions{}});
    const std::string out = (m_folder.path() / "out.png").string();
    const std::vector<std::string> render{
        "render", "--catalogue", catalogue.string(), "--mockup", "fixture-phone", "-o", out};

    auto jsonRun = render;
    jsonRun.insert(jsonRun.begin(), "--json");
    const Outcome jsonOutcome = runCorvisto(jsonRun, 120);
    ASSERT_EQ(jsonOutcome.exitCode, 0) << jsonOutcome.err;
    // Standard output has to be one JSON document as a whole, so a single log line mixed into it
    // fails here. Checking first also keeps parse() from throwing.
    ASSERT_TRUE(nlohmann::json::accept(jsonOutcome.out)) << jsonOutcome.out;
    const auto document = nlohmann::json::parse(jsonOutcome.out);
    EXPECT_EQ(document.at("file"), out);
    EXPECT_EQ(document.at("mockup"), "fixture-phone");
    EXPECT_EQ(document.at("width"), 200);
    EXPECT_EQ(document.at("height"), 400);
    // Has to be compared before the next run, which writes to the same path again.
    EXPECT_EQ(document.at("bytes"), std::filesystem::file_size(out));
    EXPECT_GE(document.at("seconds").get<double>(), 0.0);

    // A global option may follow the command, but an option's value is never taken for one.
    auto quietRun = render;
    quietRun.push_back("--quiet");
    const Outcome quiet = runCorvisto(quietRun, 120);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    const Outcome odd = runCorvisto(
        {"render", "--catalogue", catalogue.string(), "--mockup", "--json", "-o", out}, 120);
    // The word after --mockup is taken as the id even though it looks like an option. The error is
    // accordingly plain text about a mockup of that name.
    EXPECT_EQ(odd.err, "error: the catalogue has no mockup \"--json\"\n");

    const Outcome listed = runCorvisto({"catalogue", "--json", catalogue.string()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto mockups = nlohmann::json::parse(listed.out);
    ASSERT_EQ(mockups.size(), 1u);
    EXPECT_EQ(mockups[0].at("id"), "fixture-phone");
    // The list gives the number of screens, not the screens themselves.
    EXPECT_EQ(mockups[0].at("screens"), 1);
}

}  // namespace
}  // namespace corvisto
