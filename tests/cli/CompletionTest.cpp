// Shell completion from the command table: commands, options, option values and mockup ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Mockup.h"
#include "cli/Completion.h"
#include "common/TempDir.h"
#include "platform/ScopedTestConditions.h"

namespace corvisto::cli {
namespace {

using Words = std::vector<std::string>;

// Passes the words typed so far to completions() in-process, the last word being the one under
// completion, and compares the offered words exactly, order included. SetUp first stores two ids
// through rememberMockupIds, which is what --mockup is completed from when no readable catalogue
// is on the line. The second test then names a catalogue file and expects its ids instead, with
// the stored ones as the fallback.
class CompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The remembered ids of an earlier load; a catalogue file named on the line wins.
        std::vector<Mockup> loaded(2);
        // Both ids share the prefix "remembered-", so "r" keeps the two of them and it takes
        // "remembered-w" to single one out.
        loaded[0].id = "remembered-phone";
        loaded[1].id = "remembered-watch";
        rememberMockupIds(loaded);
        m_catalogue = m_folder.write("catalogue.json", std::string_view(R"({"mockups": []})"));
    }

    // Must stay declared before m_cacheHome, whose initializer reads its path; it is also
    // destroyed after it.
    testing::TempDir m_folder;
    testing::ScopedEnvironment m_cacheHome{"XDG_CACHE_HOME", m_folder.path().string()};
    std::filesystem::path m_catalogue;
};

TEST_F(CompletionTest, OffersWhatTheCommandTableAllowsAtEachPlace) {
    struct Case {
        Words words;
        Words offered;
    };
    // An empty last word means a new word has been started, so {"cache", ""} lists what may
    // follow, while {"c"} filters the command names by prefix. In {"--quiet", "re"} the global
    // option is passed over and the second word still counts as the command.
    for (const Case& c : {
             Case{{""}, {"help", "catalogue", "cache", "render", "frame", "batch"}},
             Case{{"c"}, {"catalogue", "cache"}},
             Case{{"--q"}, {"--quiet"}},
             Case{{"--quiet", "re"}, {"render"}},
             Case{{"help", "ca"}, {"catalogue", "cache"}},
             Case{{"cache", ""}, {"size", "clear"}},
             Case{{"frame", ""}, {"import", "export"}},
             Case{{"batch", "--d"}, {"--dry-run"}},
             Case{{"render", "--m"}, {"--max-size", "--mockup"}},
             Case{{"render", "--mockup", ""}, {"remembered-phone", "remembered-watch"}},
             Case{{"render", "--mockup", "remembered-w"}, {"remembered-watch"}},
             // File values and file arguments are left to the shell.
             Case{{"render", "-o", ""}, {}},
             Case{{"catalogue", ""}, {}},
             Case{{"frobnicate", ""}, {}},
         }) {
        EXPECT_EQ(completions(c.words), c.offered) << ::testing::PrintToString(c.words);
    }
}

TEST_F(CompletionTest, MockupIdsComeFromTheCatalogueFileOnTheLine) {
    // The id shares nothing with the remembered ones, so a result of just "from-file" shows that
    // the file's ids replace them instead of being added.
    const auto file = m_folder.write(
        "named.json",
        std::string_view(
            R"({"mockups": [{"id": "from-file", "title": "T", "category": "smartphone",
                "source": "s", "tags": [], "isTransparent": false, "reflectionPosition": 0,
                "thumbnail": {"name": "t.png", "url": "t.png"}, "colorVariations": [],
                "layers": [{"id": "frame", "layerType": "FRAME", "zIndex": 1}]}]})"));
    EXPECT_EQ(completions(Words{"render", "--catalogue", file.string(), "--mockup", ""}),
              Words{"from-file"});
    // An unreadable catalogue falls back to the remembered ids.
    EXPECT_EQ(completions(Words{"render", "--catalogue", "/no/such.json", "--mockup", "r"}),
              (Words{"remembered-phone", "remembered-watch"}));
}

}  // namespace
}  // namespace corvisto::cli
