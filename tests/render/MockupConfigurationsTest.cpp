// The render configuration values: defaults, reset, seeding of screens, text layer copy and
// restore, identity and content hashes.
#include "MockupConfigurationsTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "common/TempDir.h"
#include "render/MockupConfigurations.h"

namespace corvisto::testing {

// Supplies sample configurations and field-by-field comparisons, then uses them to check the
// configuration types and the functions that fill screens and logos from bundled pictures. The
// helpers live in corvisto::testing so that other tests can link to them, while the cases and
// their private helpers sit in an anonymous namespace. Layers compare equal by id, so the look of
// two layers goes through expectSameLook or the content hash instead. Tests on ResourceFolder
// depend on an order: the fixture redirects CORVISTO_RESOURCES, the test writes the files it wants
// found, and then the code under test reads them.
std::string bytesText(const SharedBytes& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

SharedBytes pngBytes(std::uint8_t tag) {
    // The tag is the ninth byte, after the complete signature, so pngBytes(2) and pngBytes(3)
    // differ in their last byte alone.
    return makeSharedBytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', tag});
}

SharedBytes jpegBytes(std::uint8_t tag) {
    return makeSharedBytes({0xFF, 0xD8, 0xFF, 0xE0, tag});
}

// The restore test relies on all ten attributes being off their defaults: one left at its default
// would compare equal even if restore() skipped it. Each call makes a layer with a new id, so two
// results look the same but are not equal.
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

// The reset test starts from this value, so a new field needs an edited value here and its default
// in expectDefaults, or a forgotten reset goes unnoticed. Layer ids are drawn anew in each call,
// so compare copies of one result; two separate calls differ in their overlay ids.
MockupRenderConfiguration editedConfiguration() {
    // Colours are whole multiples of 1/255, so they survive 8-bit colour texts exactly.
    MockupRenderConfiguration c;
    c.glare = true;
    c.shadow = false;
    c.maxRenderSize = 4000;
    c.color = "#FF0000";
    c.flip = true;
    c.backgroundGradientType = 3;
    // Three colours where the default has two, the middle one with alpha 51 / 255 = 0.2, so both
    // the count and a partial alpha are covered.
    c.backgroundGradientColors = {standard_colors::kRed, Rgba{0, 1, 0, 51.0 / 255},
                                  standard_colors::kCyan};
    // The components are 0.2, 0.4, 0.6 and 0.8, all different, so swapped channels show up.
    c.backgroundColor = Rgba{51.0 / 255, 102.0 / 255, 153.0 / 255, 204.0 / 255};
    c.backgroundFill = "Image";
    c.backgroundImageData = jpegBytes(1);
    c.backgroundImageAdjustments = ImageAdjustments{0.25, 1.5, 0.5, 3, 90};
    // Unequal values of opposite sign reveal exchanged axes, and both are exact in binary, so
    // comparing with == is sound.
    c.backgroundImagePosition = {0.125, -0.75};
    c.backgroundImageZoom = 2.5;
    c.position = {100.5, -50};
    c.rotation = -0.3;
    c.cropRect = {10, 20, 300.25, 400};
    LayerRenderConfiguration first(pngBytes(2));
    first.aspectFill = true;
    first.adjustments = ImageAdjustments{-0.1, 0.9, 1.1, 0, 200};
    // The dictionary stores a copy, so the edits to the layer have to come before this line. The
    // second screen keeps aspectFill false and its adjustments unset, which puts both states in
    // one configuration.
    c.layersConfigDictionary.emplace("screen-a", first);
    // The background picture again: one picture in two places.
    c.layersConfigDictionary.emplace("screen-b", LayerRenderConfiguration(c.backgroundImageData));
    c.frameImageAdjustments = ImageAdjustments{0.1, 1.2, 0.8, 2, 170};
    c.reflectionHeight = 25;
    // An edited layer and an untouched one, so a list mixes changed and default values.
    c.textLayers = {editedTextLayer(), TextLayer{}};
    // Quotation marks need escaping in many text formats, and the dash and the Hebrew letters take
    // several bytes each in UTF-8.
    c.textLayers[0].text = "Hello \"world\" – שלום";
    LogoLayer logo(pngBytes(3));
    logo.xPosition = 5;
    logo.yPosition = 6;
    logo.scale = 0.5;
    logo.opacity = 0.9;
    c.logoLayers = {logo};
    return c;
}

// Leaves out id and initialState, which lets it compare a layer with its copy under a new id. The
// checks do not stop at the first difference, so one run lists all the attributes that differ.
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

// A failed ASSERT returns from this helper but not from the calling test, which carries on. The
// sizes are asserted first because the loops below index both lists with the same position.
void expectSameConfiguration(const MockupRenderConfiguration& a,
                             const MockupRenderConfiguration& b) {
    EXPECT_EQ(a.glare, b.glare);
    EXPECT_EQ(a.shadow, b.shadow);
    EXPECT_EQ(a.maxRenderSize, b.maxRenderSize);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.flip, b.flip);
    EXPECT_EQ(a.backgroundGradientType, b.backgroundGradientType);
    EXPECT_EQ(a.backgroundGradientColors, b.backgroundGradientColors);
    EXPECT_EQ(a.backgroundColor, b.backgroundColor);
    EXPECT_EQ(a.backgroundFill, b.backgroundFill);
    EXPECT_EQ(bytesText(a.backgroundImageData), bytesText(b.backgroundImageData));
    EXPECT_EQ(a.backgroundImageAdjustments, b.backgroundImageAdjustments);
    EXPECT_EQ(a.backgroundImagePosition, b.backgroundImagePosition);
    EXPECT_EQ(a.backgroundImageZoom, b.backgroundImageZoom);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.cropRect, b.cropRect);
    ASSERT_EQ(a.layersConfigDictionary.size(), b.layersConfigDictionary.size());
    // With equal sizes, finding each id of a in b proves that the key sets match, so no loop over
    // b is needed.
    for (const auto& [id, screen] : a.layersConfigDictionary) {
        ASSERT_TRUE(b.layersConfigDictionary.contains(id)) << id;
        const auto& other = b.layersConfigDictionary.at(id);
        EXPECT_EQ(screen.aspectFill, other.aspectFill) << id;
        EXPECT_EQ(screen.adjustments, other.adjustments) << id;
        EXPECT_EQ(bytesText(screen.data), bytesText(other.data)) << id;
    }
    EXPECT_EQ(a.frameImageAdjustments, b.frameImageAdjustments);
    EXPECT_EQ(a.reflectionHeight, b.reflectionHeight);
    ASSERT_EQ(a.textLayers.size(), b.textLayers.size());
    for (std::size_t i = 0; i < a.textLayers.size(); ++i) {
        EXPECT_EQ(a.textLayers[i].id, b.textLayers[i].id);
        expectSameLook(a.textLayers[i], b.textLayers[i]);
    }
    ASSERT_EQ(a.logoLayers.size(), b.logoLayers.size());
    for (std::size_t i = 0; i < a.logoLayers.size(); ++i) {
        EXPECT_EQ(a.logoLayers[i].id, b.logoLayers[i].id);
        // The hash stands in for the placement fields. It does not read the picture, which is why
        // the bytes are compared separately.
        EXPECT_EQ(contentHash(a.logoLayers[i]), contentHash(b.logoLayers[i]));
        EXPECT_EQ(bytesText(a.logoLayers[i].data), bytesText(b.logoLayers[i].data));
    }
}

}  // namespace corvisto::testing

namespace corvisto {
namespace {

using testing::bytesText;
using testing::editedTextLayer;
using testing::expectSameLook;

// Points the bundled resources at a test folder for the fixture's lifetime.
class ResourceFolder : public ::testing::Test {
protected:
    // Members are built before this body runs, so the folder already has its path. The environment
    // belongs to the whole process, so code that reads this variable must not run beside a test of
    // this fixture.
    ResourceFolder() {
        if (const char* previous = std::getenv("CORVISTO_RESOURCES")) {
            // Copied into a string because the pointer from getenv may stop being valid once
            // setenv changes the variable.
            m_previous = previous;
        }
        setenv("CORVISTO_RESOURCES", m_folder.path().c_str(), 1);
    }
    // Runs before the members are destroyed, so the variable stops naming the folder while the
    // folder object still exists.
    ~ResourceFolder() override {
        if (m_previous) {
            setenv("CORVISTO_RESOURCES", m_previous->c_str(), 1);
        } else {
            // A variable that was unset has to be removed again; setting it to "" would leave it
            // present for later tests.
            unsetenv("CORVISTO_RESOURCES");
        }
    }

    /// Writes placeholder resources whose bytes are their own names.
    void writeResources(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // With the name as content, bytesText of a loaded picture tells which file it came
            // from.
            m_folder.write(name, std::string_view(name));
        }
    }

    // GoogleTest builds a new fixture object for each test, so each test has a TempDir of its own.
    testing::TempDir m_folder;
    // Empty means that the variable was not set, which differs from holding an empty string.
    std::optional<std::string> m_previous;
};

void expectDefaultAdjustments(const ImageAdjustments& adjustments) {
    EXPECT_EQ(adjustments, (ImageAdjustments{0, 1.0, 1.0, 0, 180.4}));
}

// Shared by the tests for new and for reset values, so both are held to the same list and a
// changed default is edited in one place.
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
    // The screen itself is accepted as an ImageAdjustments here. Those values are separate from
    // its optional adjustments member, which was just found unset.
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
    // Starting with edited values makes a field that reset() misses keep its edit and fail below.
    MockupRenderConfiguration c = testing::editedConfiguration();
    c.reset();
    expectDefaults(c);
}

TEST(MockupConfigurations, CopiesShareTheirPictures) {
    MockupRenderConfiguration c;
    c.backgroundImageData = makeSharedBytes({9});
    c.layersConfigDictionary.emplace("screen", LayerRenderConfiguration(makeSharedBytes({1})));
    c.logoLayers.emplace_back(makeSharedBytes({2}));

    const MockupRenderConfiguration snapshot = c;
    // SharedBytes compares as a pointer, so equality here means one shared buffer and not merely
    // equal contents.
    EXPECT_EQ(snapshot.backgroundImageData, c.backgroundImageData);
    EXPECT_EQ(snapshot.layersConfigDictionary.at("screen").data,
              c.layersConfigDictionary.at("screen").data);
    EXPECT_EQ(snapshot.logoLayers[0].data, c.logoLayers[0].data);
    EXPECT_EQ(snapshot.logoLayers[0], c.logoLayers[0]);  // the same layer

    // Editing the original leaves the snapshot as it was.
    c.layersConfigDictionary.at("screen").data = makeSharedBytes({7});
    // The copy has its own map and shares just the buffers, so putting a new pointer into c leaves
    // the snapshot's entry on the old bytes.
    EXPECT_EQ(*snapshot.layersConfigDictionary.at("screen").data, (ByteVector{1}));
}

// The standard form in lowercase: 8-4-4-4-12 hex digits, version 4, RFC 4122 variant.
bool isUuidV4(const std::string& id) {
    // The length is tested first so that the two index reads stay in range. Index 14 is the first
    // digit of the third group (8 + 1 + 4 + 1) and holds the version; index 19 (14 + 4 + 1) opens
    // the fourth group and holds the variant.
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
    // A repeated id would be dropped by the set and lower the count. A version 4 UUID has 122
    // random bits, so a chance repeat among 500 is negligible.
    EXPECT_EQ(seen.size(), 500u);
    EXPECT_NE(TextLayer{}.id, TextLayer{}.id);
    EXPECT_NE(LogoLayer(nullptr).id, LogoLayer(nullptr).id);
}

TEST(TextLayer, CopyIsANewLayerThatLooksTheSame) {
    TextLayer source = editedTextLayer();
    // Set so that the null check at the end proves that copying drops the saved state; it would
    // pass trivially if the source had none.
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
    // Kept aside because the saved layer has an id of its own, which a plain whole-object
    // assignment would bring along.
    const std::string id = layer.id;
    const auto saved = std::make_shared<const TextLayer>(editedTextLayer());
    layer.initialState = saved;

    layer.restore();
    expectSameLook(layer, editedTextLayer());
    EXPECT_EQ(layer.id, id);
    // The saved layer's own initialState is null, so this also fails if restore() copies that
    // member. Keeping the pointer allows a second restore.
    EXPECT_EQ(layer.initialState, saved);
}

TEST(TextLayer, RestoreWithoutInitialStateChangesNothing) {
    TextLayer layer = editedTextLayer();
    layer.restore();
    // A newly made edited layer serves as the reference; its different id does not matter, since
    // the look leaves ids out.
    expectSameLook(layer, editedTextLayer());
}

TEST(TextLayer, EqualByIdAloneWhileTheContentHashReadsTheLook) {
    TextLayer a = editedTextLayer();
    // A plain copy keeps the id, unlike copyWithNewId().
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
    // 0.0 and -0.0 compare equal but have different bits, so a hash of the raw bits would tell
    // them apart.
    EXPECT_EQ(contentHash(a), contentHash(lookAlike));

    // The unary plus turns each lambda into a plain function pointer. Every lambda has its own
    // type, so without it the braces would have no common element type to loop over.
    for (auto change : {+[](TextLayer& l) { l.xPosition += 1; },
                        +[](TextLayer& l) { l.backgroundColor.alpha = 0.5; },
                        +[](TextLayer& l) { l.hasBackground = !l.hasBackground; }}) {
        // Each change is applied to a new copy of a, so a difference in hash comes from that one
        // attribute.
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

// The frame layer is there to be passed over: the expected dictionaries hold screen ids alone. Its
// z-index of 2 falls among those of the screens, so it would take a placeholder if it were
// counted.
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
        result[id] = bytesText(configuration.data);
        // EXPECT is needed because ASSERT does not compile in a function that returns a value.
        EXPECT_FALSE(configuration.aspectFill);
        EXPECT_FALSE(configuration.adjustments.has_value());
    }
    return result;
}

TEST_F(BundledPictures, PlaceholdersFollowStackingOrder) {
    // The highest z-index comes first: b (3) gets wave1, c (2) wave2 and a (1) wave3. List or
    // alphabetical order would give wave1 to a.
    writeResources({"wave1.jpg", "wave2.jpg", "wave3.jpg"});
    const auto dictionary =
        makeLayersConfigDictionary(mockupWithScreens({{"a", 1}, {"b", 3}, {"c", 2}}));
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_EQ(placeholdersOf(*dictionary),
              (std::map<std::string, std::string>{
                  {"a", "wave3.jpg"}, {"b", "wave1.jpg"}, {"c", "wave2.jpg"}}));
}

TEST_F(BundledPictures, ScreensBeyondThePlaceholdersFallBackToTheFirst) {
    // Two files for four screens: a (4) and b (3) take them in order, then c and d run out and get
    // wave1 again.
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
    // No screens is a valid result, distinct from the empty optional returned when the first
    // placeholder is absent.
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_TRUE(dictionary->empty());
}

TEST_F(BundledPictures, WithoutTheFirstPlaceholderThereIsNothing) {
    // A later placeholder does not stand in for the first one, even for a single screen.
    writeResources({"wave2.jpg"});
    EXPECT_FALSE(makeLayersConfigDictionary(mockupWithScreens({{"a", 1}})).has_value());
}

TEST_F(BundledPictures, DefaultLogoNeedsItsResource) {
    // Asked before the file exists and again after, so this also shows that the failed lookup is
    // not remembered.
    EXPECT_FALSE(makeDefaultLogoLayer().has_value());
    writeResources({"cv_glyph.png"});
    const auto logo = makeDefaultLogoLayer();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(bytesText(logo->data), "cv_glyph.png");
    EXPECT_EQ(logo->xPosition, 0.0);
    EXPECT_EQ(logo->yPosition, 0.0);
    EXPECT_EQ(logo->scale, 1.0);
    EXPECT_EQ(logo->opacity, 1.0);
}

}  // namespace
}  // namespace corvisto
