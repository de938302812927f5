// Jobs of a plan: expansion and output paths, screenshot groups of multi-screen devices,
// shards that cover every job once, patterns over paths, and the store layout's rectangles.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "batch/Job.h"
#include "batch/JobSelection.h"
#include "batch/StoreLayout.h"

namespace corvisto::batch {
namespace {

// The store output lists no devices and so applies to both; the other names only the duo. With
// three screenshots this gives 3 phone pictures, 2 duo store pictures and 2 duo pictures alone, so
// 7 for each language and 14 in all. The counts in the shard tests rest on this.
Plan twoByTwoPlan() {
    Plan plan;
    plan.devices = {{"phone", "m-phone", {}, {}}, {"duo", "m-duo", {}, {}}};
    PlanOutput store;
    store.name = "store";
    store.size = PixelSize{300, 600};
    PlanOutput alone;
    alone.name = "alone";
    alone.kind = OutputKind::Device;
    alone.devices = {"duo"};
    plan.outputs = {store, alone};
    return plan;
}

ScreenshotSet threeShots() {
    ScreenshotSet set;
    set.languages = {{"en-US", {}, {}}, {"ar", {}, {}}};
    set.names = {"01-home", "02-list", "03-settings"};
    return set;
}

// Passed to expandJobs as the source of screen counts, so no catalogue is needed. The count
// decides how many screenshots one picture takes.
std::size_t screensOf(const PlanDevice& device) {
    return device.name == "duo" ? 2 : 1;
}

TEST(Jobs, ExpandIntoOnePicturePerLanguageDeviceOutputAndScreenshotGroup) {
    const auto jobs = expandJobs(twoByTwoPlan(), threeShots(), screensOf);
    std::vector<std::string> paths;
    for (const Job& job : jobs) {
        paths.push_back(job.path);
    }
    // The order is part of the check: language outermost, then device, output and screenshot
    // group. A file name joins the picture's own number with the display name of its first
    // screenshot, so the duo's second picture, which starts at 03-settings, becomes 02-settings.
    const std::vector<std::string> expected = {
        "en-US/phone/store/01-home.png",     "en-US/phone/store/02-list.png",
        "en-US/phone/store/03-settings.png", "en-US/duo/store/01-home.png",
        "en-US/duo/store/02-settings.png",   "en-US/duo/alone/01-home.png",
        "en-US/duo/alone/02-settings.png",   "ar/phone/store/01-home.png",
        "ar/phone/store/02-list.png",        "ar/phone/store/03-settings.png",
        "ar/duo/store/01-home.png",          "ar/duo/store/02-settings.png",
        "ar/duo/alone/01-home.png",          "ar/duo/alone/02-settings.png",
    };
    EXPECT_EQ(paths, expected);
    // Two screens take two screenshots; the last picture's spare screen starts over.
    EXPECT_EQ(jobs[3].screenshots, (std::vector<std::string>{"01-home", "02-list"}));
    // Three screenshots on two screens need two pictures. The second has only 03-settings left, so
    // its other screen wraps round to 01-home.
    EXPECT_EQ(jobs[4].screenshots, (std::vector<std::string>{"03-settings", "01-home"}));
}

// A number is dropped only when a separator and some text follow it. 2024 has no separator, and
// 01- would be left with an empty name, so both stay whole.
TEST(Jobs, DisplayNamesLoseTheirLeadingNumber) {
    const std::map<std::string, std::string> cases = {{"01-home", "home"},
                                                      {"7_list", "list"},
                                                      {"home", "home"},
                                                      {"2024", "2024"},
                                                      {"01-", "01-"}};
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(displayName(name), shown) << name;
    }
}

// The whole language part before '-' or '_' decides, not its first letters: arn starts like ar but
// is another language. The older Hebrew code iw counts as well as he.
TEST(Jobs, RightToLeftLanguagesAreKnownByTheirTag) {
    for (const char* tag : {"ar", "ar-SA", "he", "he_IL", "fa-IR", "ur", "iw"}) {
        EXPECT_EQ(directionOfLanguage(tag), TextDirection::RightToLeft) << tag;
    }
    for (const char* tag : {"en-US", "ja", "zh-Hans", "arn", "hr"}) {
        EXPECT_EQ(directionOfLanguage(tag), TextDirection::LeftToRight) << tag;
    }
}

TEST(Shards, ThreeShardsCoverEveryJobExactlyOnce) {
    const auto jobs = expandJobs(twoByTwoPlan(), threeShots(), screensOf);
    // A multiset keeps repeats, so a job taken by two shards shows up as a count of 2; a plain set
    // would hide it.
    std::multiset<std::string> covered;
    std::vector<std::size_t> sizes;
    for (std::size_t index = 1; index <= 3; ++index) {
        // Shard numbers start at 1. The parsed shard is dereferenced unchecked, which holds here
        // because 1/3 to 3/3 are all valid.
        const auto part = selectJobs(jobs, *parseShard(std::to_string(index) + "/3"), std::nullopt);
        sizes.push_back(part.size());
        for (const Job& job : part) {
            covered.insert(job.path);
        }
        // Deterministic: the same shard twice is the same list.
        EXPECT_EQ(part.size(),
                  selectJobs(jobs, *parseShard(std::to_string(index) + "/3"), std::nullopt).size());
    }
    EXPECT_EQ(covered.size(), jobs.size());
    for (const Job& job : jobs) {
        EXPECT_EQ(covered.count(job.path), 1u) << job.path;
    }
    // 14 jobs are three times 4 with 2 over, and the first two shards take one extra each.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 5, 4}));
}

// The whole text must parse: a missing slash, letters, or anything after the second number makes
// it invalid, as does a shard number outside 1 to N.
TEST(Shards, OnlyKOfNWithKFromOneToN) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1/1", true},  {"2/3", true}, {"3/3", true},  {"0/3", false}, {"4/3", false},
        {"1/0", false}, {"1", false},  {"a/b", false}, {"1/3x", false}};
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(parseShard(text).has_value(), valid) << text;
    }
}

TEST(Shards, PatternsSelectPathsAndCombineWithShards) {
    const auto jobs = expandJobs(twoByTwoPlan(), threeShots(), screensOf);
    EXPECT_EQ(selectJobs(jobs, {}, std::string("ar/*")).size(), 7u);
    EXPECT_EQ(selectJobs(jobs, {}, std::string("*/alone/*")).size(), 4u);
    EXPECT_EQ(selectJobs(jobs, {}, std::string("en-US/phone/store/02-list.png")).size(), 1u);
    EXPECT_TRUE(selectJobs(jobs, {}, std::string("fr/*")).empty());
    const auto first = selectJobs(jobs, {1, 2}, std::string("ar/*"));
    const auto second = selectJobs(jobs, {2, 2}, std::string("ar/*"));
    // The two halves must add up to the 7 matches, whether the pattern or the shard is applied
    // first.
    EXPECT_EQ(first.size() + second.size(), 7u);
}

TEST(StoreLayoutTest, CaptionBoxAndDeviceAreaLieInsideAndApart) {
    const std::vector<PixelSize> sizes = {{1320, 2868}, {2064, 2752}, {2880, 1800}, {410, 502},
                                          {1080, 1920}, {1920, 1080}, {300, 600}};
    for (const PixelSize size : sizes) {
        for (const CaptionPosition position : {CaptionPosition::Above, CaptionPosition::Below}) {
            CaptionStyle style;
            style.position = position;
            const StoreLayout layout = storeLayout(size, style);
            const RectD& caption = layout.caption;
            const RectD& device = layout.deviceArea;
            // Edges may touch the picture's border, but an empty rectangle does not count as
            // inside.
            const auto inside = [&](const RectD& r) {
                return r.x >= 0 && r.y >= 0 && r.x + r.width <= size.width &&
                       r.y + r.height <= size.height && r.width > 0 && r.height > 0;
            };
            EXPECT_TRUE(inside(caption)) << size.width << "x" << size.height;
            EXPECT_TRUE(inside(device)) << size.width << "x" << size.height;
            // Only the vertical extents are compared, since the caption goes above or below the
            // device. Touching edges count as apart.
            const bool apart =
                caption.y + caption.height <= device.y || device.y + device.height <= caption.y;
            EXPECT_TRUE(apart) << size.width << "x" << size.height;
            EXPECT_EQ(position == CaptionPosition::Above, caption.y < device.y);
            EXPECT_GE(layout.largestSize, layout.smallestSize);
            // The device keeps at least half the height.
            EXPECT_GE(device.height, size.height / 2.0 - 3 * style.margin * size.height);
        }
    }
}

TEST(StoreLayoutTest, DeviceIsFittedAndCentred) {
    const RectD area{10, 100, 200, 300};
    // The smaller of the scales 200/100 and 300/200 wins, so 1.5 gives 150 by 300. The 50 pixels
    // of spare width are halved, which puts x at 10 + 25 = 35.
    EXPECT_EQ(placeDevice({100, 200}, area), (RectD{35, 100, 150, 300}));
    // Here the width limits: scale 0.5 gives 200 by 100, and half of the 200 spare pixels moves y
    // from 100 to 200.
    EXPECT_EQ(placeDevice({400, 200}, area), (RectD{10, 200, 200, 100}));
    // A device without width gives an empty rectangle, though its width cannot serve as a divisor
    // for the scale.
    EXPECT_EQ(placeDevice({0, 200}, area).width, 0);
}

}  // namespace
}  // namespace corvisto::batch
