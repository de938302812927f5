// What the text and logo sheets do to a layer when they open on a background.
#pragma once

#include "common/Geometry.h"
#include "render/MockupConfigurations.h"

namespace corvisto::overlay_sheet {

/// A text layer the sheet opens: placed at its starting position when it never was, then its
/// `initialState` taken, so that a reset comes back to where the layer stood when the sheet
/// opened (the starting position for a new layer).
void openTextLayer(TextLayer& layer, SizeD background);

/// A logo layer the sheet opens: placed at its starting position when it never was. Logos
/// have no reset.
void openLogoLayer(LogoLayer& layer, SizeD background);

}  // namespace corvisto::overlay_sheet
