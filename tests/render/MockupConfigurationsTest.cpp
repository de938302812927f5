// The render configuration values: defaults, reset, seeding of screens, text layer copy and
// restore, identity and content hashes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "common/TempDir.h"
#include "render/MockupConfigurations.h"

namespace corvisto {
namespace {

// Points the bundled resources at a test folder for the fixture's lifetime.
class ResourceFolder : public ::testing::Test {
protected:
    ResourceFolder() {
        if (const char* previous = std::getenv("CORVISTO_RESOURCES")) {
            m_previous = previous;
        }
        setenv("CORVISTO_RESOURCES", m_folder.path().c_str(), 1);
    }
    ~ResourceFolder() override {
        if (m_previous) {
            setenv("CORVISTO_RESOURCES", m_previous->c_str(), 1);
        } else {
            unsetenv("CORVISTO_RESOURCES");
        }
    }

    /// Writes placeholder resources whose bytes are their own names.
    void writeResources(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            m_folder.write(name, std::string_view(name));
        }
    }

    testing::TempDir m_folder;
    std::optional<std::string> m_previous;
};

std::string text(const SharedBytes& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

void expectDefaultAdjustments(const ImageAdjustments& adjustments) {
    EXPECT_EQ(adjustments, (ImageAdjustments{0, 1.0, 1.0, 0, 180.4}));
}

void expectDefaults(const MockupRenderConfiguration& c) {
    EXPECT_FALSE(c.glare);
    EXPECT_TRUE(c.shadow);
    EXPECT_EQ(c.maxRenderSize, 1400.0);
    EXPECT_FALSE(c.color.has_value());
    EXPECT_FALSE(c.flip);
    EXPECT_EQ(c.backgroundGradientType, 1);
    EXPECT_EQ(c.backgroundGradientColors,
              (std::vector<Rgba>{standard_colors::kBlue, standard_colors::kGreen}));
    EXPECT_EQ(c.backgroundColor, standard_colors::kBlue);
    EXPECT_EQ(c.backgroundFill, "None");
    EXPECT_EQ(c.backgroundImageData, nullptr);
    EXPECT_FALSE(c.backgroundImageAdjustments.has_value());
    EXPECT_EQ(c.backgroundImagePosition, (PointD{0, 0}));
    EXPECT_EQ(c.backgroundImageZoom, 1.0);
    EXPECT_EQ(c.position, (PointD{0, 0}));
    EXPECT_EQ(c.rotation, 0.0);
    EXPECT_TRUE(c.cropRect.isZero());
    EXPECT_TRUE(c.layersConfigDictionary.empty());
    expectDefaultAdjustments(c.frameImageAdjustments);
    EXPECT_EQ(c.reflectionHeight, 0);
    EXPECT_TRUE(c.textLayers.empty());
    EXPECT_TRUE(c.logoLayers.empty());
}

TEST(MockupConfigurations, NewValuesHaveTheirDefaults) {
    expectDefaults(MockupRenderConfiguration{});
    expectDefaultAdjustments(ImageAdjustments{});

    const LayerRenderConfiguration screen(makeSharedBytes({1, 2, 3}));
    EXPECT_FALSE(screen.aspectFill);
    EXPECT_FALSE(screen.adjustments.has_value());
    EXPECT_EQ(*screen.data, (ByteVector{1, 2, 3}));
    expectDefaultAdjustments(screen);

    const TextLayer textLayer;
    EXPECT_EQ(textLayer.xPosition, 0.0);
    EXPECT_EQ(textLayer.yPosition, 0.0);
    EXPECT_EQ(textLayer.rotation, 0.0);
    EXPECT_EQ(textLayer.opacity, 1.0);
    EXPECT_EQ(textLayer.fontSize, 75.0);
    EXPECT_EQ(textLayer.textColor, standard_colors::kCyan);
    EXPECT_EQ(textLayer.backgroundColor, standard_colors::kRed);
    EXPECT_EQ(textLayer.fontName, "Times-Roman");
    EXPECT_EQ(textLayer.text, "corvisto");
    EXPECT_FALSE(textLayer.hasBackground);
    EXPECT_EQ(textLayer.initialState, nullptr);
}

TEST(MockupConfigurations, ResetAfterEditsRestoresEveryField) {
    MockupRenderConfiguration c;
    c.glare = true;
    c.shadow = false;
    c.maxRenderSize = 4000;
    c.color = "#FF0000";
    c.flip = true;
    c.backgroundGradientType = 3;
    c.backgroundGradientColors = {standard_colors::kRed};
    c.backgroundColor = standard_colors::kRed;
    c.backgroundFill = "Image";
    c.backgroundImageData = makeSharedBytes({9});
    c.backgroundImageAdjustments = ImageAdjustments{0.5, 2, 0, 3, 10};
    c.backgroundImagePosition = {0.25, 0.75};
    c.backgroundImageZoom = 3;
    c.position = {100, 50};
    c.rotation = 0.5;
    c.cropRect = {1, 2, 3, 4};
    c.layersConfigDictionary.emplace("screen", LayerRenderConfiguration(makeSharedBytes({1})));
    c.frameImageAdjustments.hue = 90;
    c.frameImageAdjustments.blur = 4;
    c.reflectionHeight = 30;
    c.textLayers.emplace_back();
    c.logoLayers.emplace_back(makeSharedBytes({2}));

    c.reset();
    expectDefaults(c);
}

TEST(MockupConfigurations, CopiesShareTheirPictures) {
    MockupRenderConfiguration c;
    c.backgroundImageData = makeSharedBytes({9});
    c.layersConfigDictionary.emplace("screen", LayerRenderConfiguration(makeSharedBytes({1})));
    c.logoLayers.emplace_back(makeSharedBytes({2}));

    const MockupRenderConfiguration snapshot = c;
    EXPECT_EQ(snapshot.backgroundImageData, c.backgroundImageData);
    EXPECT_EQ(snapshot.layersConfigDictionary.at("screen").data,
              c.layersConfigDictionary.at("screen").data);
    EXPECT_EQ(snapshot.logoLayers[0].data, c.logoLayers[0].data);
    EXPECT_EQ(snapshot.logoLayers[0], c.logoLayers[0]);  // the same layer

    // Editing the original leaves the snapshot as it was.
    c.layersConfigDictionary.at("screen").data = makeSharedBytes({7});
    EXPECT_EQ(*snapshot.layersConfigDictionary.at("screen").data, (ByteVector{1}));
}

// The standard form in lowercase: 8-4-4-4-12 hex digits, version 4, RFC 4122 variant.
bool isUuidV4(const std::string& id) {
    if (id.size() != 36 || id[14] != '4' ||
        std::string_view("89ab").find(id[19]) == std::string_view::npos) {
        return false;
    }
    for (std::size_t index = 0; index < id.size(); ++index) {
        const bool dash = index == 8 || index == 13 || index == 18 || index == 23;
        const char c = id[index];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

TEST(MockupConfigurations, LayerIdsAreRandomVersion4Uuids) {
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string id = newLayerId();
        EXPECT_TRUE(isUuidV4(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 500u);
    EXPECT_NE(TextLayer{}.id, TextLayer{}.id);
    EXPECT_NE(LogoLayer(nullptr).id, LogoLayer(nullptr).id);
}

TextLayer editedTextLayer() {
    TextLayer layer;
    layer.xPosition = 10;
    layer.yPosition = 20;
    layer.rotation = 0.3;
    layer.opacity = 0.5;
    layer.fontSize = 40;
    layer.textColor = standard_colors::kGreen;
    layer.backgroundColor = standard_colors::kBlue;
    layer.fontName = "DejaVuSans";
    layer.text = "hello";
    layer.hasBackground = true;
    return layer;
}

void expectSameLook(const TextLayer& a, const TextLayer& b) {
    EXPECT_EQ(a.xPosition, b.xPosition);
    EXPECT_EQ(a.yPosition, b.yPosition);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.opacity, b.opacity);
    EXPECT_EQ(a.fontSize, b.fontSize);
    EXPECT_EQ(a.textColor, b.textColor);
    EXPECT_EQ(a.backgroundColor, b.backgroundColor);
    EXPECT_EQ(a.fontName, b.fontName);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.hasBackground, b.hasBackground);
}

TEST(TextLayer, CopyIsANewLayerThatLooksTheSame) {
    TextLayer source = editedTextLayer();
    source.initialState = std::make_shared<const TextLayer>();

    const TextLayer copy = source.copyWithNewId();
    expectSameLook(copy, source);
    EXPECT_NE(copy, source);
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(copy.initialState, nullptr);
}

TEST(TextLayer, RestorePutsBackTheInitialStateButKeepsIdentity) {
    // Every visible attribute of the default layer differs from the edited one.
    TextLayer layer;
    const std::string id = layer.id;
    const auto saved = std::make_shared<const TextLayer>(editedTextLayer());
    layer.initialState = saved;

    layer.restore();
    expectSameLook(layer, editedTextLayer());
    EXPECT_EQ(layer.id, id);
    EXPECT_EQ(layer.initialState, saved);
}

TEST(TextLayer, RestoreWithoutInitialStateChangesNothing) {
    TextLayer layer = editedTextLayer();
    layer.restore();
    expectSameLook(layer, editedTextLayer());
}

TEST(TextLayer, EqualByIdAloneWhileTheContentHashReadsTheLook) {
    TextLayer a = editedTextLayer();
    TextLayer sameId = a;
    sameId.text = "different";
    EXPECT_EQ(a, sameId);
    EXPECT_NE(contentHash(a), contentHash(sameId));

    // Another layer that looks the same hashes the same; the font and identity are not read.
    TextLayer lookAlike = a.copyWithNewId();
    lookAlike.fontName = "Other";
    lookAlike.initialState = std::make_shared<const TextLayer>();
    EXPECT_NE(a, lookAlike);
    EXPECT_EQ(contentHash(a), contentHash(lookAlike));

    // Negative zero is zero.
    a.rotation = 0.0;
    lookAlike.rotation = -0.0;
    EXPECT_EQ(contentHash(a), contentHash(lookAlike));

    for (auto change : {+[](TextLayer& l) { l.xPosition += 1; },
                        +[](TextLayer& l) { l.backgroundColor.alpha = 0.5; },
                        +[](TextLayer& l) { l.hasBackground = !l.hasBackground; }}) {
        TextLayer changed = a;
        change(changed);
        EXPECT_NE(contentHash(changed), contentHash(a));
    }
}

TEST(LogoLayer, EqualByIdAloneWhileTheContentHashReadsPlacement) {
    LogoLayer a(makeSharedBytes({1}));
    LogoLayer sameId = a;
    sameId.scale = 3;
    EXPECT_EQ(a, sameId);
    EXPECT_NE(contentHash(a), contentHash(sameId));

    LogoLayer other(makeSharedBytes({2}));
    EXPECT_NE(a, other);
    EXPECT_EQ(contentHash(a), contentHash(other));  // the picture is not read
    other.xPosition = -0.0;
    EXPECT_EQ(contentHash(a), contentHash(other));
    EXPECT_EQ(other.scale, 1.0);
    EXPECT_EQ(other.opacity, 1.0);
}

using BundledPictures = ResourceFolder;

Mockup mockupWithScreens(std::initializer_list<std::pair<const char*, int>> screens) {
    Mockup mockup;
    mockup.layers.push_back(std::make_shared<const Layer>(Layer{"frame", "FRAME", 2, {}, {}}));
    for (const auto& [id, zIndex] : screens) {
        mockup.layers.push_back(
            std::make_shared<const Layer>(Layer{id, "SCREENSHOT", zIndex, {}, {}}));
    }
    return mockup;
}

std::map<std::string, std::string> placeholdersOf(const LayersConfigDictionary& dictionary) {
    std::map<std::string, std::string> result;
    for (const auto& [id, configuration] : dictionary) {
        result[id] = text(configuration.data);
        EXPECT_FALSE(configuration.aspectFill);
        EXPECT_FALSE(configuration.adjustments.has_value());
    }
    return result;
}

TEST_F(BundledPictures, PlaceholdersFollowStackingOrder) {
    writeResources({"wave1.jpg", "wave2.jpg", "wave3.jpg"});
    const auto dictionary =
        makeLayersConfigDictionary(mockupWithScreens({{"a", 1}, {"b", 3}, {"c", 2}}));
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_EQ(placeholdersOf(*dictionary),
              (std::map<std::string, std::string>{
                  {"a", "wave3.jpg"}, {"b", "wave1.jpg"}, {"c", "wave2.jpg"}}));
}

TEST_F(BundledPictures, ScreensBeyondThePlaceholdersFallBackToTheFirst) {
    writeResources({"wave1.jpg", "wave2.jpg"});
    const auto dictionary =
        makeLayersConfigDictionary(mockupWithScreens({{"a", 4}, {"b", 3}, {"c", 2}, {"d", 1}}));
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_EQ(placeholdersOf(*dictionary),
              (std::map<std::string, std::string>{
                  {"a", "wave1.jpg"}, {"b", "wave2.jpg"}, {"c", "wave1.jpg"}, {"d", "wave1.jpg"}}));
    // The first placeholder is read once and shared.
    EXPECT_EQ(dictionary->at("a").data, dictionary->at("c").data);
}

TEST_F(BundledPictures, MockupWithoutScreensGetsAnEmptyDictionary) {
    writeResources({"wave1.jpg"});
    const auto dictionary = makeLayersConfigDictionary(mockupWithScreens({}));
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_TRUE(dictionary->empty());
}

TEST_F(BundledPictures, WithoutTheFirstPlaceholderThereIsNothing) {
    writeResources({"wave2.jpg"});
    EXPECT_FALSE(makeLayersConfigDictionary(mockupWithScreens({{"a", 1}})).has_value());
}

TEST_F(BundledPictures, DefaultLogoNeedsItsResource) {
    EXPECT_FALSE(makeDefaultLogoLayer().has_value());
    writeResources({"cv_glyph.png"});
    const auto logo = makeDefaultLogoLayer();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(text(logo->data), "cv_glyph.png");
    EXPECT_EQ(logo->xPosition, 0.0);
    EXPECT_EQ(logo->yPosition, 0.0);
    EXPECT_EQ(logo->scale, 1.0);
    EXPECT_EQ(logo->opacity, 1.0);
}

}  // namespace
}  // namespace corvisto
