#include "BatchFixture.h"

#include <gtest/gtest.h>

#include "batch/PlanFile.h"
#include "catalogue/MockupDecoder.h"
#include "common/ReadFile.h"
#include "platform/Resources.h"
#include "render/fixture/MockupFixture.h"

namespace corvisto::testing {
namespace {

std::vector<FixtureOptions> devices() {
    FixtureOptions phone;
    phone.id = "fixture-phone";
    FixtureOptions tablet;
    tablet.id = "fixture-tablet";
    tablet.width = 300;
    tablet.height = 400;
    tablet.colorVariant = false;
    return {phone, tablet};
}

}  // namespace

StoreSetFixture::StoreSetFixture() {
    writeFixtureCatalogue(folder() / "catalogue", devices());
    writeScreenshot("ar", "01-home", {0.9, 0.3, 0.2, 1});
    writeScreenshot("ar", "02-list", {0.2, 0.7, 0.3, 1});
    writeScreenshot("ja", "01-home", {0.2, 0.4, 0.9, 1});
    writeScreenshot("ja", "02-list", {0.9, 0.8, 0.2, 1});
    m_folder.write("captions/ar.json",
                   R"({"01-home": {"caption": "كل صورك في مكان واحد", "subtitle": "منظمة تلقائيا"},
                       "02-list": "قوائم ذكية لكل يوم"})");
    m_folder.write(
        "captions/ja.json",
        R"({"01-home": {"caption": "すべての写真をひとつの場所に", "subtitle": "自動で整理"},
                       "02-list": "毎日のためのスマートなリスト"})");
    writePlan(defaultPlanJson());
}

std::string StoreSetFixture::defaultPlanJson() {
    return R"({
        "catalogue": "catalogue/catalogue.json",
        "screenshots": "shots",
        "captions": "captions",
        "languages": ["ar", "ja"],
        "devices": [{"name": "phone", "mockup": "fixture-phone"},
                    {"name": "tablet", "mockup": "fixture-tablet"}],
        "outputs": [
            {"name": "tall", "size": "300x600",
             "background": {"gradient": ["#203060", "#5080C0"]},
             "caption": {"maxLines": 2, "size": 0.1, "minSize": 0.05}},
            {"name": "wide", "size": "640x400", "background": {"color": "#FFFFFF"},
             "caption": {"color": "#111111", "subtitleColor": "#444444"}}
        ]
    })";
}

void StoreSetFixture::writeScreenshot(const std::string& language, const std::string& name,
                                      const Rgba& color) const {
    m_folder.write("shots/" + language + "/" + name + ".png", solidPng(60, 120, color));
}

void StoreSetFixture::writePlan(const std::string& json) const {
    m_folder.write("plan.json", json);
}

batch::Plan StoreSetFixture::plan() const {
    auto presets = batch::readStorePresets(resourceDirectory() / batch::kStorePresetsFile);
    EXPECT_TRUE(presets.has_value());
    auto plan =
        batch::readPlanFile(planFile(), presets.value_or(std::vector<batch::StorePreset>{}));
    EXPECT_TRUE(plan.has_value()) << (plan ? "" : plan.error().message);
    return plan.value_or(batch::Plan{});
}

std::unique_ptr<batch::BatchSession> StoreSetFixture::session() const {
    const auto bytes = readFileContents(folder() / "catalogue" / "catalogue.json");
    EXPECT_TRUE(bytes.has_value());
    auto response = decodeMockupsResponse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    EXPECT_TRUE(response.has_value());
    auto session = batch::prepareSession(
        plan(), response->mockups, std::make_shared<FolderImageSource>(folder() / "catalogue"));
    EXPECT_TRUE(session.has_value()) << (session ? "" : session.error().message);
    return session ? std::move(*session) : nullptr;
}

}  // namespace corvisto::testing
