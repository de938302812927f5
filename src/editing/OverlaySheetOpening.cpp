#include "editing/OverlaySheetOpening.h"

#include <memory>

#include "editing/OverlaySheetGeometry.h"

namespace corvisto::overlay_sheet {

void openTextLayer(TextLayer& layer, SizeD background) {
    placeIfUnplaced(layer, background);
    auto snapshot = std::make_shared<TextLayer>(layer);
    // The snapshot holds values only: no chain of earlier snapshots.
    snapshot->initialState.reset();
    layer.initialState = std::move(snapshot);
}

void openLogoLayer(LogoLayer& layer, SizeD background) {
    placeIfUnplaced(layer, background);
}

}  // namespace corvisto::overlay_sheet
