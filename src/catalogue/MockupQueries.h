// Values derived from a mockup's layers on demand: the frame, the screens in stacking order, the
// mask, screen sizes and the colour variant lookup.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/Mockup.h"
#include "common/Geometry.h"

namespace corvisto {

/// The first layer of the given type in list order, or null.
LayerPtr firstLayerOfType(const Mockup& mockup, std::string_view layerType);

/// The frame layer: the first "FRAME" layer, or null.
LayerPtr frameLayer(const Mockup& mockup);

/// The "SCREENSHOT" layers sorted by `zIndex`, highest first; equal values keep list order.
std::vector<LayerPtr> screenLayers(const Mockup& mockup);

/// How many "SCREENSHOT" layers the mockup has.
std::size_t numberOfScreens(const Mockup& mockup);

/// The mask layer: the first "MASK" layer that has a file, or null.
LayerPtr maskLayer(const Mockup& mockup);

/// A screen's size as fractions of the frame size: (|tl.x - tr.x|, |tl.y - bl.y|). Nothing for
/// a layer that is not a "SCREENSHOT" layer with corners (its size is that of its image).
std::optional<SizeD> screenLayerSize(const Layer& layer);

/// The first colour variation whose `color` text equals `color` exactly, or nothing.
std::optional<ColorVariation> colorVariation(const Mockup& mockup, std::string_view color);

}  // namespace corvisto
