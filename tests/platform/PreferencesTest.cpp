/*
 * Exercises two JSON-backed stores against real files in a temporary folder: typed settings
 * through Preferences and lists of texts through KeyValueStore. The tests write raw text or call
 * setters, then read back through another object or by parsing the file, so that a check sees what
 * reached the disk. They also cover damaged files, wrongly typed values, concurrent writers and
 * the environment values that choose the default paths.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "common/TempDir.h"
#include "platform/KeyValueStore.h"
#include "platform/Preferences.h"
#include "platform/ScopedTestConditions.h"

namespace corvisto {
namespace {

// Finds files by the ".unreadable-" marker in their names, which is how a test sees that
// unparsable contents were moved out of the way. The folder must exist, because directory_iterator
// throws otherwise, and the order of the results is unspecified.
std::vector<std::filesystem::path> setAside(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().filename().string().find(".unreadable-") != std::string::npos) {
            found.push_back(file.path());
        }
    }
    return found;
}

class PreferencesTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    // Built from `dir`, so `dir` must stay declared above it: members are initialised in
    // declaration order.
    std::filesystem::path file = dir.path() / "corvisto" / "preferences.json";
};

TEST_F(PreferencesTest, AMissingFileGivesTheDefaultsAndWritesPersist) {
    {
        Preferences preferences(file);
        EXPECT_FALSE(preferences.hasShownIntro());
        EXPECT_EQ(preferences.launchCount(), 0);
        EXPECT_FALSE(preferences.useList());
        EXPECT_EQ(preferences.saveFolder(), "");
        EXPECT_FALSE(std::filesystem::exists(file)) << "reading creates nothing";

        ASSERT_TRUE(preferences.setHasShownIntro(true));
        ASSERT_TRUE(preferences.setLaunchCount(5));
        ASSERT_TRUE(preferences.setUseList(true));
        ASSERT_TRUE(preferences.setSaveFolder("/home/ann/Bilder"));
    }
    // The first object is already destroyed, so the values have to come back from the file.
    Preferences reopened(file);
    EXPECT_TRUE(reopened.hasShownIntro());
    EXPECT_EQ(reopened.launchCount(), 5);
    EXPECT_TRUE(reopened.useList());
    EXPECT_EQ(reopened.saveFolder(), "/home/ann/Bilder");
    // Comparing the whole document also fixes the key names and JSON types, and fails on an
    // unexpected extra key.
    EXPECT_EQ(nlohmann::json::parse(testing::readFile(file)),
              nlohmann::json({{"hasShownIntro", true},
                              {"launchCount", 5},
                              {"useList", true},
                              {"saveFolder", "/home/ann/Bilder"}}));
}

TEST_F(PreferencesTest, ValuesOfTheWrongTypeReadAsDefaults) {
    // Each text is a valid JSON object, so only the values fall back, not the file. There is no
    // rounding or conversion: 2.5 and "7" are not launch counts, 1 is not true, and
    // 18446744073709551615 (2^64 - 1) is too large for a signed 64-bit integer. Keys left out read
    // as defaults too.
    const char* files[] = {
        R"({"hasShownIntro": "yes", "launchCount": 2.5, "useList": 1, "saveFolder": 3})",
        R"({"hasShownIntro": null, "launchCount": "7", "useList": [true], "saveFolder": ["/a"]})",
        R"({"launchCount": 18446744073709551615})",
        R"({"hasShownIntro": {}, "launchCount": true})",
    };
    for (const char* text : files) {
        dir.write("corvisto/preferences.json", text);
        Preferences preferences(file);
        EXPECT_FALSE(preferences.hasShownIntro()) << text;
        EXPECT_EQ(preferences.launchCount(), 0) << text;
        EXPECT_FALSE(preferences.useList()) << text;
        EXPECT_EQ(preferences.saveFolder(), "") << text;
        EXPECT_TRUE(setAside(file.parent_path()).empty()) << "a readable file stays: " << text;
    }
    // Keys written by someone else survive our writes.
    dir.write("corvisto/preferences.json", R"({"launchCount": 3, "other": "kept"})");
    Preferences preferences(file);
    EXPECT_EQ(preferences.launchCount(), 3);
    ASSERT_TRUE(preferences.setLaunchCount(4));
    EXPECT_EQ(nlohmann::json::parse(testing::readFile(file))["other"], "kept");
}

TEST_F(PreferencesTest, AnUnreadableFileReadsAsDefaultsAndIsKeptAside) {
    // Malformed text and an empty file do not parse, while the array and the string do parse but
    // are not objects. All four count as unreadable.
    const char* files[] = {"{not json", "[1, 2]", "", "\"text\""};
    for (const char* text : files) {
        // Removes the copy set aside in the previous round, which would otherwise make the count
        // below two instead of one.
        std::filesystem::remove_all(file.parent_path());
        dir.write("corvisto/preferences.json", text);
        Preferences preferences(file);
        EXPECT_EQ(preferences.launchCount(), 0) << text;
        const auto aside = setAside(file.parent_path());
        ASSERT_EQ(aside.size(), 1u) << text;
        EXPECT_EQ(testing::readFile(aside[0]), text) << "the old contents are never destroyed";

        ASSERT_TRUE(preferences.setUseList(true)) << text;
        EXPECT_TRUE(Preferences(file).useList()) << text;
        // Still one: the write produced a readable file, so reopening it set nothing further
        // aside.
        EXPECT_EQ(setAside(file.parent_path()).size(), 1u) << text;
    }
}

TEST_F(PreferencesTest, ConcurrentWritersLeaveAValidFile) {
    Preferences preferences(file);
    std::vector<std::thread> writers;
    for (int thread = 0; thread < 4; ++thread) {
        // `thread` is captured by value because the loop changes it while writers run. A failing
        // ASSERT_TRUE in here ends only this writer's function, not the test.
        writers.emplace_back([&, thread] {
            for (int round = 0; round < 10; ++round) {
                ASSERT_TRUE(preferences.setLaunchCount(thread * 100 + round));
                ASSERT_TRUE(preferences.setUseList(round % 2 == 0));
                preferences.hasShownIntro();
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    Preferences reopened(file);
    // Whichever thread writes last, its final round is 9, so the stored count is 9, 109, 209 or
    // 309, each leaving 9. Round 9 is odd, so the last `useList` written is false.
    EXPECT_EQ(reopened.launchCount() % 100, 9) << "some thread's last write";
    EXPECT_FALSE(reopened.useList());
    EXPECT_TRUE(setAside(file.parent_path()).empty());
}

TEST(KeyValueStore, FavouritesReadAsAListOfTextsOrNothing) {
    testing::TempDir dir;
    const auto file = dir.path() / "store.json";
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // Order and duplicates are kept, but one element that is not a text empties the whole list
    // instead of being skipped.
    const Case cases[] = {
        {R"({"favorites": ["a", "b", "a"]})", {"a", "b", "a"}},
        {R"({"favorites": []})", {}},
        {R"({"favorites": ["a", 1]})", {}},
        {R"({"favorites": "a"})", {}},
        {R"({"favorites": null})", {}},
        {R"({})", {}},
    };
    for (const auto& testCase : cases) {
        dir.write("store.json", testCase.text);
        EXPECT_EQ(KeyValueStore(file).textList(KeyValueStore::kFavoritesKey), testCase.expected)
            << testCase.text;
    }
}

TEST(KeyValueStore, SynchronizeSeesWhatAnotherCopyWrote) {
    testing::TempDir dir;
    const auto file = dir.path() / "sync" / "corvisto-store.json";
    KeyValueStore here(file);
    KeyValueStore there(file);  // another process, or another machine's copy brought by sync
    ASSERT_TRUE(here.setTextList(KeyValueStore::kFavoritesKey, {"m1", "m2"}));
    EXPECT_TRUE(there.textList(KeyValueStore::kFavoritesKey).empty()) << "not read yet";
    ASSERT_TRUE(there.synchronize());
    EXPECT_EQ(there.textList(KeyValueStore::kFavoritesKey), (std::vector<std::string>{"m1", "m2"}));

    ASSERT_TRUE(there.setTextList("other", {"x"}));
    // `here` has not synchronized since `there` added "other", so this write must merge its one
    // key into the file. Writing out its own copy whole would lose "other".
    ASSERT_TRUE(here.setTextList(KeyValueStore::kFavoritesKey, {"m3"}));
    ASSERT_TRUE(there.synchronize());
    EXPECT_EQ(there.textList("other"), std::vector<std::string>{"x"}) << "one key's write kept";
    EXPECT_EQ(there.textList(KeyValueStore::kFavoritesKey), std::vector<std::string>{"m3"});
}

TEST(KeyValueStore, TheSyncFolderSettingChoosesWhereTheStoreLives) {
    testing::ScopedEnvironment config("XDG_CONFIG_HOME", "/config");
    {
        // With both values set, the sync folder wins and the store sits directly in it.
        testing::ScopedEnvironment sync("CORVISTO_SYNC_DIR", "/shared/sync");
        EXPECT_EQ(KeyValueStore::defaultFile(), "/shared/sync/corvisto-store.json");
    }
    // Unsets the value, so that one inherited from the developer's shell cannot change the result.
    testing::ScopedEnvironment noSync("CORVISTO_SYNC_DIR", std::nullopt);
    EXPECT_EQ(KeyValueStore::defaultFile(), "/config/corvisto/store.json");
    EXPECT_EQ(Preferences::defaultFile(), "/config/corvisto/preferences.json");
}

}  // namespace
}  // namespace corvisto
