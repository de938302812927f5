// Values derived from a mockup's layers: frame, screens in stacking order, mask, sizes, colours.
#include <gtest/gtest.h>

#include "catalogue/MockupQueries.h"

namespace corvisto {
namespace {

// Builds a layer with only the fields the queries look at. With withFile set, the file's name and
// url are derived from the id, as in "mask.png" for "mask".
LayerPtr layer(std::string id, std::string_view type, std::int64_t zIndex, bool withFile = false) {
    Layer made;
    made.id = std::move(id);
    made.layerType = std::string(type);
    made.zIndex = zIndex;
    if (withFile) {
        // Reads made.id, because the parameter id has already been moved from.
        made.file = File{made.id + ".png", "https://x/" + made.id + ".png"};
    }
    return std::make_shared<const Layer>(std::move(made));
}

// Keeps the order of the list, so comparing the ids checks the sorting as well as the selection.
// The pointers must not be null.
std::vector<std::string> idsOf(const std::vector<LayerPtr>& layers) {
    std::vector<std::string> ids;
    for (const auto& each : layers) {
        ids.push_back(each->id);
    }
    return ids;
}

TEST(MockupQueries, ScreensAreSortedHighestFirstKeepingListOrderOfTies) {
    Mockup mockup;
    mockup.layers = {
        layer("a", layer_types::kScreenshot, 1), layer("f", layer_types::kFrame, 9),
        layer("b", layer_types::kScreenshot, 3), layer("c", layer_types::kScreenshot, 2),
        layer("d", layer_types::kScreenshot, 3), layer("e", layer_types::kScreenshot, -1)};
    // The zIndex values run 3, 3, 2, 1, -1. "b" and "d" tie at 3 and "b" comes first in the list,
    // so the sort has to be stable. "f" has the highest zIndex but is a frame, so it is left out.
    EXPECT_EQ(idsOf(screenLayers(mockup)), (std::vector<std::string>{"b", "d", "c", "a", "e"}));
    EXPECT_EQ(numberOfScreens(mockup), 5u);
}

TEST(MockupQueries, FirstLayersOfEachKind) {
    Mockup mockup;
    // This mask comes first but has no file. maskLayer passes over it to the later one with a
    // file, while firstLayerOfType returns it, since that query looks at the type alone.
    mockup.layers = {layer("mask-without-file", layer_types::kMask, 0),
                     layer("frame1", layer_types::kFrame, 1, true),
                     layer("frame2", layer_types::kFrame, 2, true),
                     layer("mask", layer_types::kMask, 0, true),
                     layer("shadow", layer_types::kShadow, 0, true)};
    EXPECT_EQ(frameLayer(mockup)->id, "frame1");
    EXPECT_EQ(maskLayer(mockup)->id, "mask");
    EXPECT_EQ(firstLayerOfType(mockup, layer_types::kMask)->id, "mask-without-file");
    EXPECT_EQ(firstLayerOfType(mockup, layer_types::kShadow)->id, "shadow");
    EXPECT_EQ(firstLayerOfType(mockup, layer_types::kGlare), nullptr);
    EXPECT_EQ(numberOfScreens(mockup), 0u);
    EXPECT_TRUE(screenLayers(mockup).empty());
}

// No match is reported as a null pointer, so callers have to test the result before using it.
TEST(MockupQueries, EmptyMockupHasNoLayersOfAnyKind) {
    const Mockup mockup;
    EXPECT_EQ(frameLayer(mockup), nullptr);
    EXPECT_EQ(maskLayer(mockup), nullptr);
}

TEST(MockupQueries, ScreenSizeComesFromCorners) {
    Layer screen;
    screen.layerType = std::string(layer_types::kScreenshot);
    EXPECT_FALSE(screenLayerSize(screen).has_value());

    // The left corners have the larger x here, so the width of 0.6 must come out positive
    // whichever way the corners run. Both sides are 0.75 high (0.9 - 0.15 and 0.85 - 0.1), whereas
    // the full extent, 0.9 - 0.1 = 0.8, would fail.
    screen.cornerPositions = CornerPosition{
        "c", {"tl", 0.8, 0.9}, {"tr", 0.2, 0.85}, {"br", 0.2, 0.1}, {"bl", 0.8, 0.15}};
    const auto size = screenLayerSize(screen);
    ASSERT_TRUE(size.has_value());
    EXPECT_DOUBLE_EQ(size->width, 0.6);
    EXPECT_DOUBLE_EQ(size->height, 0.75);

    // Same corners with another type, so it is the layer type that withholds the size.
    Layer frame = screen;
    frame.layerType = std::string(layer_types::kFrame);
    EXPECT_FALSE(screenLayerSize(frame).has_value());
}

TEST(MockupQueries, ColorVariationMatchesExactTextFirstWins) {
    Mockup mockup;
    mockup.colorVariations = {{"#FF0000", {"red.png", "u1"}, "v1"},
                              {"#00FF00", {"green.png", "u2"}, "v2"},
                              {"#00FF00", {"green2.png", "u3"}, "v3"}};
    // "v2" and "v3" share the colour text and the earlier entry wins. The match is on the text,
    // not the colour, so the lower-case spelling below finds nothing.
    EXPECT_EQ(colorVariation(mockup, "#00FF00")->id, "v2");
    EXPECT_FALSE(colorVariation(mockup, "#00ff00").has_value());
    EXPECT_FALSE(colorVariation(mockup, "").has_value());
}

}  // namespace
}  // namespace corvisto
