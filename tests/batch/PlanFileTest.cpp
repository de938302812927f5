// Plan files: a whole plan read, store presets by name (the plan's own included), and every
// wrong field named with its path, as composition files do.
#include <gtest/gtest.h>

#include <string>

#include "batch/PlanFile.h"
#include "platform/Resources.h"

namespace corvisto::batch {
namespace {

// Reads the presets from the resource folder, so that file must be there when the tests run. A
// failed read is recorded but not fatal, because ASSERT macros work only in functions returning
// void. The list is then empty, and tests that look up a bundled name fail as well.
std::vector<StorePreset> bundledPresets() {
    auto presets = readStorePresets(resourceDirectory() / kStorePresetsFile);
    EXPECT_TRUE(presets.has_value()) << (presets ? "" : presets.error().message);
    return presets.value_or(std::vector<StorePreset>{});
}

/// A plan with one output whose fields are `output` (JSON members, without braces).
std::string planWithOutput(const std::string& output, const std::string& more = "") {
    // The text in more goes between the devices and the outputs, so it must bring its own trailing
    // comma. The text in output follows the name and a comma, so it must hold at least one member.
    return R"({"catalogue": "c.json", "devices": [{"name": "phone", "mockup": "m"}],)" + more +
           R"( "outputs": [{"name": "store", )" + output + "}]}";
}

TEST(StorePresets, BundledFileHasTheStoresSizesEachWithItsRule) {
    const auto presets = bundledPresets();
    const std::vector<std::pair<std::string, PixelSize>> expected = {
        {"app-store-iphone-6.9", {1320, 2868}},  {"app-store-iphone-6.5", {1284, 2778}},
        {"app-store-ipad-13", {2064, 2752}},     {"mac-app-store-2880x1800", {2880, 1800}},
        {"app-store-watch-ultra", {410, 502}},   {"google-play-phone", {1080, 1920}},
        {"google-play-tablet-10", {1440, 2560}}, {"microsoft-store-desktop", {1920, 1080}},
    };
    for (const auto& [name, size] : expected) {
        const StorePreset* preset = findPreset(presets, name);
        // findPreset answers an unknown name with a null pointer, so the test has to stop here
        // before the size is read.
        ASSERT_NE(preset, nullptr) << name;
        EXPECT_EQ(preset->size, size) << name;
    }
    // This loop covers every bundled preset, also those without an expected size above: each must
    // name its store and carry a web address in its rule.
    for (const StorePreset& preset : presets) {
        EXPECT_NE(preset.rule.find("https://"), std::string::npos) << preset.name;
        EXPECT_FALSE(preset.store.empty()) << preset.name;
    }
}

TEST(StorePresets, SizesAreReadFromWidthByHeight) {
    // The multiplication sign U+00D7 separates as well as the letter x. A zero side, a missing
    // side, a fraction or a side of 20000 refuses the whole text, so no half-read size comes back.
    // Preset sides in a plan have the range 1 to 16384.
    const std::vector<std::pair<std::string, std::optional<PixelSize>>> cases = {
        {"1290x2796", PixelSize{1290, 2796}},
        {"640\u00d7400", PixelSize{640, 400}},
        {"0x100", std::nullopt},
        {"100x", std::nullopt},
        {"100x20000", std::nullopt},
        {"12.5x100", std::nullopt},
        {"phone", std::nullopt},
    };
    for (const auto& [text, size] : cases) {
        EXPECT_EQ(parsePixelSize(text), size) << text;
    }
}

TEST(PlanFile, ReadsAWholePlan) {
    // The plan mixes the short and long forms on purpose: a language as a plain tag or an object,
    // a size from a bundled or an own preset, and outputs with and without a size.
    const auto plan = decodePlan(R"({
        "catalogue": "catalogue.json",
        "languages": ["en-US", {"tag": "ar", "font": "Noto Sans Arabic", "direction": "rtl"}],
        "devices": [{"mockup": "iphone-14-pro", "color": "#594F63", "composition": "c.json"}],
        "presets": [{"name": "banner", "width": 1200, "height": 628}],
        "outputs": [
            {"name": "phone", "size": "app-store-iphone-6.9", "format": "jpg",
             "background": {"gradient": ["#112233", "#445566FF"], "type": 2},
             "caption": {"position": "below", "align": "center", "maxLines": 3, "size": 0.08,
                         "minSize": 0.04, "color": "#000000"}},
            {"name": "social", "size": "banner", "background": {"picture": "bg.jpg"}},
            {"name": "alone", "kind": "device", "devices": ["iphone-14-pro"]},
            {"name": "editor", "kind": "composition"}
        ]
    })",
                                 "/plans", bundledPresets());
    ASSERT_TRUE(plan.has_value()) << plan.error().message;
    ASSERT_EQ(plan->languages.size(), 2u);
    EXPECT_EQ(plan->languages[1].font, "Noto Sans Arabic");
    EXPECT_EQ(plan->languages[1].direction, TextDirection::RightToLeft);
    // The device gives no name and so takes its mockup's. The third output refers to it by that
    // name, which means the default has to be in place before outputs are checked.
    EXPECT_EQ(plan->devices[0].name, "iphone-14-pro");
    // Paths stay as written and are not joined to the plan's folder, which is kept separately in
    // folder.
    EXPECT_EQ(plan->devices[0].composition, std::filesystem::path("c.json"));
    ASSERT_EQ(plan->outputs.size(), 4u);
    // Preset names are turned into pixel sizes while decoding, so the output holds numbers and not
    // the name.
    EXPECT_EQ(plan->outputs[0].size, (PixelSize{1320, 2868}));
    EXPECT_EQ(plan->outputs[0].format, PictureFormat::Jpeg);
    EXPECT_EQ(plan->outputs[0].background.kind, BackgroundSpec::Kind::Gradient);
    EXPECT_EQ(plan->outputs[0].background.gradientType, 2);
    EXPECT_EQ(plan->outputs[0].caption.position, CaptionPosition::Below);
    EXPECT_EQ(plan->outputs[0].caption.maxLines, 3);
    // The size comes from the plan's own presets list, searched along with the bundled ones.
    EXPECT_EQ(plan->outputs[1].size, (PixelSize{1200, 628}));
    EXPECT_EQ(plan->outputs[1].background.picture, std::filesystem::path("bg.jpg"));
    EXPECT_EQ(plan->outputs[2].kind, OutputKind::Device);
    // An output of kind device may leave out its size, while a store picture without one is an
    // error.
    EXPECT_FALSE(plan->outputs[2].size.has_value());
    EXPECT_EQ(plan->outputs[3].kind, OutputKind::Composition);
    EXPECT_EQ(plan->folder, std::filesystem::path("/plans"));
}

TEST(PlanFile, WrongFieldsAreNamed) {
    struct Case {
        std::string json;
        std::string message;
    };
    // Each entry has one fault, and its message is compared whole, so a change of wording must be
    // made here too. List positions count from 0. Names become folders in output paths, so ../up
    // is refused. Two unnamed devices with mockup m clash because both take the name m. A fault
    // between two fields, such as minSize 0.05 over size 0.02, is reported at the object that
    // holds them. A bad preset is reported at the preset, not at the output using it.
    const std::vector<Case> cases = {
        {R"({"devices": [], "outputs": []})", "plan: missing key \"catalogue\""},
        {R"({"catalogue": 5, "devices": [], "outputs": []})", "catalogue: expected a string"},
        {R"({"catalogue": "c", "outputs": []})", "plan: missing key \"devices\""},
        {R"({"catalogue": "c", "devices": [{"mockup": 3}], "outputs": []})",
         "devices[0].mockup: expected a string"},
        {R"({"catalogue": "c", "devices": [{"mockup": "m", "name": "../up"}], "outputs": []})",
         "devices[0].name: expected a name of letters, digits, '.', '-', '_', '+' or '@' "
         "not starting with '.'"},
        {R"({"catalogue": "c", "devices": [{"mockup": "m"}, {"mockup": "m"}], "outputs": []})",
         "devices: two devices are named \"m\""},
        {R"({"catalogue": "c", "languages": ["ar", 7], "devices": [], "outputs": []})",
         "languages[1]: expected an object"},
        {planWithOutput(R"("size": 1290)"), "outputs[0].size: expected a string"},
        {planWithOutput(R"("size": "huge")"),
         "outputs[0].size: expected a store preset name or \"WIDTHxHEIGHT\", not \"huge\""},
        {planWithOutput(R"("kind": "store")"),
         "outputs[0]: missing key \"size\": a store picture needs its size"},
        {planWithOutput(R"("size": "10x10", "kind": "poster")"),
         "outputs[0].kind: expected one of \"composition\", \"device\", \"store\""},
        {planWithOutput(R"("size": "10x10", "caption": {"maxLines": "two"})"),
         "outputs[0].caption.maxLines: expected an integer"},
        {planWithOutput(R"("size": "10x10", "caption": {"maxLines": 0})"),
         "outputs[0].caption.maxLines: expected an integer from 1 to 10"},
        {planWithOutput(R"("size": "10x10", "caption": {"size": 0.02, "minSize": 0.05})"),
         "outputs[0].caption: minSize is larger than size"},
        {planWithOutput(R"("size": "10x10", "caption": {"color": "white"})"),
         "outputs[0].caption.color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {planWithOutput(R"("size": "10x10", "background": {"color": "#FFFFFF", "picture": "a"})"),
         "outputs[0].background: expected exactly one of \"color\", \"gradient\" or "
         "\"picture\""},
        {planWithOutput(R"("size": "10x10", "background": {"gradient": []})"),
         "outputs[0].background.gradient: expected at least one colour"},
        {planWithOutput(R"("size": "10x10", "devices": ["watch"])"),
         "outputs[0].devices: no device is named \"watch\""},
        {planWithOutput(R"("kind": "device", "format": "jpg")"),
         "outputs[0]: the device alone is always a PNG (it keeps its transparency)"},
        {planWithOutput(R"("size": "mine")", R"( "presets": [{"name": "mine", "width": 0,
                                                             "height": 10}],)"),
         "presets[0]: sides must lie between 1 and 16384 pixels"},
    };
    for (const Case& each : cases) {
        const auto plan = decodePlan(each.json, "/plans", bundledPresets());
        // Stops at the first plan that is wrongly accepted, since there would be no error to read
        // below.
        ASSERT_FALSE(plan.has_value()) << each.json;
        EXPECT_EQ(plan.error().domain, kPlanDomain);
        EXPECT_EQ(plan.error().message, each.message) << each.json;
    }
}

// Both lists hold the same name, and the plan's own entry must win: 720 by 1280 in place of the
// bundled 1080 by 1920.
TEST(PlanFile, APlanPresetOverridesABundledOne) {
    const auto plan =
        decodePlan(planWithOutput(R"("size": "google-play-phone")",
                                  R"( "presets": [{"name": "google-play-phone", "width": 720,
                                        "height": 1280}],)"),
                   "/plans", bundledPresets());
    ASSERT_TRUE(plan.has_value()) << plan.error().message;
    EXPECT_EQ(plan->outputs[0].size, (PixelSize{720, 1280}));
}

}  // namespace
}  // namespace corvisto::batch
