// The pictures the text and logo sheets show: the layer drawn over the sheet's background,
// reduced to the preview size. Run on a worker thread.
#pragma once

#include <QImage>
#include <optional>

#include "render/Image.h"
#include "render/MockupConfigurations.h"

namespace corvisto::overlay_sheet {

/// `layer` drawn over `background` (positions in its pixels), the result 500 pixels on its
/// longer side. A text that cannot be drawn (font not installed, no visible glyphs) leaves the
/// background bare. Nothing when the background is empty or an operation fails.
std::optional<QImage> textPreview(const TextLayer& layer, const Image& background);

/// `layer` drawn over `background`, 500 pixels on the longer side. Logo bytes that do not
/// decode leave the background bare.
std::optional<QImage> logoPreview(const LogoLayer& layer, const Image& background);

/// A sheet's picture as an engine image (extent at the origin); nothing for a null picture.
std::optional<Image> backgroundImage(const QImage& picture);

}  // namespace corvisto::overlay_sheet
