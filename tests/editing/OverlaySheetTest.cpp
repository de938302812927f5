// The text and logo sheets' arithmetic: starting positions, slider ranges, preview sizes, the
// snapshot a reset returns to, and the editor's move-to-end rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/LayerList.h"
#include "editing/OverlaySheetGeometry.h"
#include "editing/OverlaySheetOpening.h"

namespace corvisto {
namespace {

// The expected numbers below follow from this size. Its centre is (600, 1200), and a new layer
// starts 200 to the left of it and 50 above, at (400, 1150).
constexpr SizeD kBackground{1200, 2400};

// A layer's position before its sheet opens and the one expected afterwards.
struct PlacementCase {
    PointD before;
    PointD after;
};

// Text and logo layers go through the same table, since both follow one placement rule. The last
// row feeds the starting position back in: opening a sheet again must not move the layer.
TEST(OverlaySheetPlacement, UnplacedLayersStartNearTheCentreOthersStay) {
    const std::vector<PlacementCase> cases = {
        {{0, 0}, {400, 1150}}, {{0, 30}, {400, 1150}},  // x alone says "never placed"
        {{10, 0}, {10, 0}},                             // a placed layer keeps y = 0
        {{-5, 7}, {-5, 7}},    {{400, 1150}, {400, 1150}},
    };
    for (const auto& test : cases) {
        TextLayer text;
        text.xPosition = test.before.x;
        text.yPosition = test.before.y;
        overlay_sheet::openTextLayer(text, kBackground);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // braced PointD at its comma into two macro arguments.
        EXPECT_EQ((PointD{text.xPosition, text.yPosition}), test.after)
            << "text from " << test.before.x << ", " << test.before.y;

        LogoLayer logo(nullptr);
        logo.xPosition = test.before.x;
        logo.yPosition = test.before.y;
        overlay_sheet::openLogoLayer(logo, kBackground);
        EXPECT_EQ((PointD{logo.xPosition, logo.yPosition}), test.after)
            << "logo from " << test.before.x << ", " << test.before.y;
    }
}

TEST(OverlaySheetRanges, TextSliders) {
    // Text positions end 100 short of the background's far edges: 1200 - 100 = 1100 and 2400 - 100
    // = 2300. The rotation limits lie just outside plus and minus pi.
    const TextSliderRanges expected{
        .xPosition = {0, 1100},
        .yPosition = {0, 2300},
        .rotation = {-3.15, 3.15},
        .fontSize = {25, 150},
        .opacity = {0.5, 1},
    };
    EXPECT_EQ(overlay_sheet::textSliderRanges(kBackground), expected);
}

TEST(OverlaySheetRanges, LogoSliders) {
    // Logo positions stop 200 short of the far edges, twice the distance kept for text: 1200 - 200
    // = 1000 and 2400 - 200 = 2200.
    const LogoSliderRanges expected{
        .opacity = {0.2, 1},
        .scale = {0.3, 2},
        .xPosition = {0, 1000},
        .yPosition = {0, 2200},
    };
    EXPECT_EQ(overlay_sheet::logoSliderRanges(kBackground), expected);
}

// Taking 100 from a width of 80 would give an upper limit of -20, below the lower limit of 0, so
// the range collapses to 0..0. The height of 150 still leaves 50 for text, but nothing for a logo,
// which needs 200.
TEST(OverlaySheetRanges, SmallBackgroundsNeverGiveReversedPositionRanges) {
    const SizeD small{80, 150};
    const TextSliderRanges text = overlay_sheet::textSliderRanges(small);
    EXPECT_EQ(text.xPosition, (SliderRange{0, 0}));
    EXPECT_EQ(text.yPosition, (SliderRange{0, 50}));
    const LogoSliderRanges logo = overlay_sheet::logoSliderRanges(small);
    EXPECT_EQ(logo.xPosition, (SliderRange{0, 0}));
    EXPECT_EQ(logo.yPosition, (SliderRange{0, 0}));
}

// Both sides are multiplied by 500 / longer side and then rounded. For 1000 x 333 that is 166.5,
// where rounding halves to even would give 166, so this row tells the two rules apart; 1.5 becomes
// 2 under either. For 3000 x 1 the short side would round to 0 and is raised to 1, but an image
// with a side of 0 gives an empty size.
TEST(OverlaySheetPreview, LongerSideIs500RoundedHalvesAwayFromZero) {
    const std::vector<std::pair<SizeD, SizeD>> cases = {
        {{1200, 2400}, {250, 500}}, {{2400, 1200}, {500, 250}},
        {{100, 50}, {500, 250}},    // smaller images are enlarged
        {{1000, 333}, {500, 167}},  // 166.5 goes up
        {{1000, 3}, {500, 2}},      // 1.5 goes up
        {{3000, 1}, {500, 1}},      // never below one pixel
        {{500, 500}, {500, 500}},   {{0, 10}, {0, 0}},
        {{10, 0}, {0, 0}},
    };
    for (const auto& [image, expected] : cases) {
        EXPECT_EQ(overlay_sheet::previewSize(image), expected)
            << image.width << " x " << image.height;
    }
}

TEST(OverlaySheetSnapshot, ResetReturnsToTheValuesAtOpeningIncludingTheStartingPosition) {
    TextLayer layer;
    // Kept from before the sheet opens, to show that neither opening nor restoring gives the layer
    // a new id.
    const std::string id = layer.id;
    overlay_sheet::openTextLayer(layer, kBackground);
    ASSERT_TRUE(layer.initialState);
    EXPECT_FALSE(layer.initialState->initialState) << "a snapshot holds no older snapshot";

    // Each value compared after the restore is first overwritten here, because a field left alone
    // would pass even if restore() forgot it.
    layer.xPosition = 12;
    layer.yPosition = 34;
    layer.rotation = 1.5;
    layer.opacity = 0.6;
    layer.fontSize = 140;
    layer.textColor = standard_colors::kGreen;
    layer.backgroundColor = standard_colors::kBlue;
    layer.fontName = "DejaVu Sans";
    layer.text = "changed";
    layer.hasBackground = true;
    // The snapshot is a copy, not the layer itself.
    EXPECT_EQ(layer.initialState->text, "corvisto");
    // 400 is the starting x, so the snapshot must be taken after the layer has been placed, not
    // before.
    EXPECT_EQ(layer.initialState->xPosition, 400);

    layer.restore();
    // A fresh layer supplies the expected values for everything but the position, which has to
    // return to where opening put it.
    const TextLayer defaults;
    EXPECT_EQ(layer.xPosition, 400);
    EXPECT_EQ(layer.yPosition, 1150);
    EXPECT_EQ(layer.rotation, defaults.rotation);
    EXPECT_EQ(layer.opacity, defaults.opacity);
    EXPECT_EQ(layer.fontSize, defaults.fontSize);
    EXPECT_EQ(layer.textColor, defaults.textColor);
    EXPECT_EQ(layer.backgroundColor, defaults.backgroundColor);
    EXPECT_EQ(layer.fontName, defaults.fontName);
    EXPECT_EQ(layer.text, defaults.text);
    EXPECT_EQ(layer.hasBackground, defaults.hasBackground);
    EXPECT_EQ(layer.id, id);
    // The snapshot survives the reset, so the same sheet can be reset again.
    EXPECT_TRUE(layer.initialState);
}

TEST(OverlaySheetSnapshot, ReopeningTakesANewSnapshotAndCopiesKeepTheirMeaning) {
    TextLayer layer;
    // With x other than 0 the layer counts as placed, so opening leaves it at (50, 60).
    layer.xPosition = 50;
    layer.yPosition = 60;
    overlay_sheet::openTextLayer(layer, kBackground);
    layer.text = "second";
    // This time the layer already carries a snapshot. The new one must replace it without holding
    // the old one, or each opening would make the chain longer.
    overlay_sheet::openTextLayer(layer, kBackground);
    EXPECT_EQ(layer.initialState->text, "second");
    EXPECT_FALSE(layer.initialState->initialState);

    // A stored copy is the same layer; a new-id copy is another layer without a snapshot.
    const TextLayer stored = layer;
    EXPECT_EQ(stored, layer);
    const TextLayer other = layer.copyWithNewId();
    EXPECT_NE(other, layer);
    EXPECT_FALSE(other.initialState);
    EXPECT_EQ(other.text, "second");
    EXPECT_EQ(other.xPosition, 50);
}

// Layers named by their ids and told apart by a value.
struct NamedLayer {
    std::string id;
    // Tells entries with the same id apart: 0 is an original entry, 1 the stored layer and 2 a
    // later duplicate.
    int value = 0;
};

// Writes the list as one string, with a space after each entry, so {a, 0}, {c, 0}, {b, 1} reads
// "a0 c0 b1 ". The expected strings therefore end in a space too.
std::string order(const std::vector<NamedLayer>& layers) {
    std::string text;
    for (const auto& layer : layers) {
        text += layer.id + std::to_string(layer.value) + " ";
    }
    return text;
}

// One starting list and one layer, with the results of both ways to store it. The flag is what
// replaceLayerInPlace returns: whether the id was found.
struct StoreCase {
    std::vector<NamedLayer> before;
    NamedLayer stored;
    std::string atEnd;
    std::string inPlace;
    bool known;
};

// The last row shows how duplicates are treated. Storing at the end removes both "a" entries
// before it appends the new one, giving "b0 a1 ", while replacing in place changes the first match
// only and leaves "a2" standing.
TEST(OverlaySheetLayerList, StoredLayersMoveToTheEndEditsInPlaceKeepTheOrder) {
    const std::vector<NamedLayer> abc = {{"a", 0}, {"b", 0}, {"c", 0}};
    const std::vector<StoreCase> cases = {
        {abc, {"b", 1}, "a0 c0 b1 ", "a0 b1 c0 ", true},
        {abc, {"c", 1}, "a0 b0 c1 ", "a0 b0 c1 ", true},
        {abc, {"d", 1}, "a0 b0 c0 d1 ", "a0 b0 c0 ", false},  // a new layer joins at the end
        {{}, {"a", 1}, "a1 ", "", false},
        {{{"a", 0}, {"b", 0}, {"a", 2}}, {"a", 1}, "b0 a1 ", "a1 b0 a2 ", true},
    };
    for (const auto& test : cases) {
        // Each operation works on its own copy, so the second does not see the result of the
        // first.
        auto atEnd = test.before;
        layer_list::storeLayerAtEnd(atEnd, test.stored);
        EXPECT_EQ(order(atEnd), test.atEnd) << "storing " << test.stored.id;

        auto inPlace = test.before;
        const bool found = layer_list::replaceLayerInPlace(inPlace, test.stored);
        EXPECT_EQ(order(inPlace), test.inPlace) << "replacing " << test.stored.id;
        EXPECT_EQ(found, test.known) << "replacing " << test.stored.id;
    }
}

TEST(OverlaySheetLayerList, DeletionRemovesEveryEntryOfTheId) {
    std::vector<NamedLayer> layers = {{"a", 0}, {"b", 0}, {"a", 2}};
    // The return value is the number of entries removed; an unknown id gives 0 and leaves the list
    // alone.
    EXPECT_EQ(layer_list::removeLayer(layers, "a"), 2U);
    EXPECT_EQ(order(layers), "b0 ");
    EXPECT_EQ(layer_list::removeLayer(layers, "x"), 0U);
    EXPECT_EQ(order(layers), "b0 ");
    ASSERT_NE(layer_list::findLayer(layers, "b"), nullptr);
    EXPECT_EQ(layer_list::findLayer(layers, "a"), nullptr);
}

TEST(OverlaySheetLayerList, EditorConfigurationKeepsTextAndLogoListsApart) {
    MockupRenderConfiguration configuration;
    TextLayer first;
    TextLayer second;
    configuration.textLayers = {first, second};
    // The list holds copies, so this edit reaches it only through storeLayerAtEnd, which matches
    // by id. The two default layers need different ids here: with equal ones both would be removed
    // and a single entry would remain.
    first.text = "edited";
    layer_list::storeLayerAtEnd(configuration.textLayers, first);
    ASSERT_EQ(configuration.textLayers.size(), 2U);
    EXPECT_EQ(configuration.textLayers.front(), second);
    EXPECT_EQ(configuration.textLayers.back().text, "edited");
    EXPECT_TRUE(configuration.logoLayers.empty());
}

}  // namespace
}  // namespace corvisto
