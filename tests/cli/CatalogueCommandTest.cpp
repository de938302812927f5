// `corvisto catalogue FILE` and the command dispatch, run as the real executable.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/RunCorvisto.h"
#include "common/TempDir.h"
#include "platform/ScopedTestConditions.h"

namespace corvisto {
namespace {

using nlohmann::json;
using testing::Outcome;
using testing::runCorvisto;
using testing::TempDir;

// Makes a mockup with one frame and the given number of screenshots, so layers[0] is the frame and
// screen n is layers[n + 1]. It has no "author", which is an optional key.
json mockup(const std::string& id, const std::string& title, int screens) {
    json layers = json::array({{{"id", id + "-frame"}, {"layerType", "FRAME"}, {"zIndex", 1}}});
    for (int screen = 0; screen < screens; ++screen) {
        layers.push_back({{"id", id + "-screen" + std::to_string(screen)},
                          {"layerType", "SCREENSHOT"},
                          {"zIndex", 2}});
    }
    return {{"title", title},
            {"source", "test"},
            {"tags", json::array()},
            {"layers", layers},
            {"thumbnail", {{"name", "t.png"}, {"url", "t.png"}}},
            {"category", "smartphone"},
            {"id", id},
            {"isTransparent", false},
            {"reflectionPosition", 0},
            {"colorVariations", json::array()}};
}

class CatalogueCommand : public ::testing::Test {
protected:
    // Must stay declared before m_cacheHome, whose initializer reads this folder's path. Members
    // are destroyed in reverse order, so the environment is also restored before the folder object
    // goes.
    TempDir m_folder;
    // Loads remember their mockup ids in the cache folder: keep them out of the real one.
    testing::ScopedEnvironment m_cacheHome{"XDG_CACHE_HOME", m_folder.path().string()};
};

TEST_F(CatalogueCommand, ListsOneLinePerMockupInOrder) {
    // Tabs separate the columns and a newline ends a record, so either one inside a title would
    // break the listing. The command has to print each as a space.
    json second = mockup("m2", "Two\tscreens\non one line", 2);
    second["category"] = "multiple-devices";
    const json catalogue = {{"mockups", {mockup("m1", "iPhone 14 – Pro", 1), second}}};
    const auto file = m_folder.write("catalogue.json", catalogue.dump());

    const Outcome outcome = runCorvisto({"catalogue", file.string()});
    EXPECT_EQ(outcome.exitCode, 0);
    // The columns are id, category, number of screens and title. The frame isn't counted: "m1" has
    // two layers and shows 1.
    EXPECT_EQ(outcome.out,
              "m1\tsmartphone\t1\tiPhone 14 – Pro\n"
              "m2\tmultiple-devices\t2\tTwo screens on one line\n");
    EXPECT_EQ(outcome.err, "");
}

// An empty catalogue is a success with no output, not an error.
TEST_F(CatalogueCommand, EmptyCatalogueListsNothing) {
    const auto file = m_folder.write("catalogue.json", R"({"mockups": []})");
    const Outcome outcome = runCorvisto({"catalogue", file.string()});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "");
}

TEST_F(CatalogueCommand, UndecodableCataloguesAreReportedWithTheirPlace) {
    json badZIndex = {{"mockups", {mockup("m1", "One", 1)}}};
    // Index 1 is the first screenshot, after the frame at index 0, which is why the message names
    // layers[1].
    badZIndex["mockups"][0]["layers"][1]["zIndex"] = 1.5;
    struct Case {
        std::string contents;
        std::string err;
    };
    // One document is well-formed with a bad value, the other has broken syntax. In the second the
    // stray brace follows the 13 bytes numbered 0 to 12, hence byte 13. Both messages begin with
    // the error's domain and code.
    for (const Case& c :
         {Case{badZIndex.dump(),
               "error: corvisto_domain 45: mockups[0].layers[1].zIndex: expected an integer\n"},
          Case{R"({"mockups": [}])", "error: corvisto_domain 45: syntax error at byte 13\n"}}) {
        const auto file = m_folder.write("catalogue.json", c.contents);
        const Outcome outcome = runCorvisto({"catalogue", file.string()});
        EXPECT_EQ(outcome.exitCode, 1);
        // Nothing may reach stdout when decoding fails, so a script reading the list never takes
        // in part of a catalogue.
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
    }
}

TEST_F(CatalogueCommand, UnreadableFilesAreReported) {
    const auto missing = m_folder.path() / "missing.json";
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    // A directory can be opened for reading on Linux and fails only at the read itself, so the two
    // cases cover an error at each of these steps. The reasons are the system's own error texts.
    for (const Case& c :
         {Case{missing, "No such file or directory"}, Case{m_folder.path(), "Is a directory"}}) {
        const Outcome outcome = runCorvisto({"catalogue", c.path.string()});
        EXPECT_EQ(outcome.exitCode, 1) << c.path;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "error: cannot read " + c.path.string() + ": " + c.reason + "\n");
    }
}

// Uses no fixture, because none of these command lines gets as far as loading a catalogue, so the
// cache folder doesn't matter. Wrong usage, including no arguments at all, gives status 2, while
// asking for help is a success.
TEST(CorvistoCommand, UsageErrorsAndHelp) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        bool helpOnStdout;
        std::string errStart;
    };
    for (const Case& c : {
             Case{{}, 2, false, "Usage: corvisto [--quiet] [--json] COMMAND"},
             Case{{"--help"}, 0, true, ""},
             Case{{"frobnicate"}, 2, false, "error: unknown command \"frobnicate\""},
             Case{{"catalogue"}, 2, false, "usage: corvisto catalogue FILE"},
             Case{{"catalogue", "a.json", "b.json"}, 2, false, "usage: corvisto catalogue FILE"},
         }) {
        const Outcome outcome = runCorvisto(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.errStart;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the rest of the usage text may change freely.
        EXPECT_EQ(outcome.err.rfind(c.errStart, 0), 0u) << outcome.err;
        // Help that was asked for goes to stdout; the usage shown after a mistake goes to stderr.
        if (c.helpOnStdout) {
            EXPECT_NE(outcome.out.find("  catalogue [--json] FILE"), std::string::npos)
                << outcome.out;
        }
    }
}

}  // namespace
}  // namespace corvisto
