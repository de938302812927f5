/*
 * Answers questions about one mockup by scanning its layer or colour list afresh on each call;
 * nothing is cached or modified. The layer searches compare the type text exactly and dereference
 * the entries they visit, so the list must not hold null pointers. A search without a match gives
 * null, an empty list or an empty optional, not an error.
 */
#include "catalogue/MockupQueries.h"

#include <algorithm>
#include <cmath>

namespace corvisto {

LayerPtr firstLayerOfType(const Mockup& mockup, std::string_view layerType) {
    const auto found =
        std::find_if(mockup.layers.begin(), mockup.layers.end(),
                     [&](const LayerPtr& layer) { return layer->layerType == layerType; });
    return found == mockup.layers.end() ? nullptr : *found;
}

LayerPtr frameLayer(const Mockup& mockup) {
    return firstLayerOfType(mockup, layer_types::kFrame);
}

std::vector<LayerPtr> screenLayers(const Mockup& mockup) {
    std::vector<LayerPtr> screens;
    std::copy_if(
        mockup.layers.begin(), mockup.layers.end(), std::back_inserter(screens),
        [](const LayerPtr& layer) { return layer->layerType == layer_types::kScreenshot; });
    // With zIndex 2, 7, 7 in list order the result is the second, third and first layer; std::sort
    // would be free to swap the two 7s.
    std::stable_sort(screens.begin(), screens.end(),
                     [](const LayerPtr& a, const LayerPtr& b) { return a->zIndex > b->zIndex; });
    return screens;
}

std::size_t numberOfScreens(const Mockup& mockup) {
    return static_cast<std::size_t>(std::count_if(
        mockup.layers.begin(), mockup.layers.end(),
        [](const LayerPtr& layer) { return layer->layerType == layer_types::kScreenshot; }));
}

LayerPtr maskLayer(const Mockup& mockup) {
    const auto found =
        std::find_if(mockup.layers.begin(), mockup.layers.end(), [](const LayerPtr& layer) {
            // firstLayerOfType would stop at a mask without a file; this test passes over it, so a
            // later mask that has one is still found.
            return layer->layerType == layer_types::kMask && layer->file.has_value();
        });
    return found == mockup.layers.end() ? nullptr : *found;
}

std::optional<SizeD> screenLayerSize(const Layer& layer) {
    if (layer.layerType != layer_types::kScreenshot || !layer.cornerPositions) {
        return std::nullopt;
    }
    const CornerPosition& corners = *layer.cornerPositions;
    // Corners tl (0.2, 0.1), tr (0.8, 0.3) and bl (0.2, 0.9) give 0.6 x 0.8: the slope of the top
    // edge is not counted, and abs keeps mirrored corners positive.
    return SizeD{std::abs(corners.tl.x - corners.tr.x), std::abs(corners.tl.y - corners.bl.y)};
}

std::optional<ColorVariation> colorVariation(const Mockup& mockup, std::string_view color) {
    const auto found =
        std::find_if(mockup.colorVariations.begin(), mockup.colorVariations.end(),
                     [&](const ColorVariation& variation) { return variation.color == color; });
    if (found == mockup.colorVariations.end()) {
        return std::nullopt;
    }
    return *found;
}

}  // namespace corvisto
