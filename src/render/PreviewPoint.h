// Where a point of a rendered picture was on the frame before the render mirrored, moved,
// turned and cropped the mockup, so that a drop lands in the screen drawn under the pointer.
#pragma once

#include <optional>
#include <string>

#include "catalogue/Mockup.h"
#include "common/Geometry.h"
#include "render/MockupConfigurations.h"

namespace corvisto::RenderGeometry {

/// The point of the frame picture (fractions of its width and height, origin top-left) that
/// the render of `configuration` draws at `picturePoint` (fractions of the rendered picture,
/// origin top-left): the render's own steps undone in reverse order (crop, rotation about the
/// canvas centre, position offset, mirroring). `frame` is the frame picture's size in pixels,
/// `baseFrame` that of the base frame picture the crop is measured against.
PointD framePointAt(PointD picturePoint, const MockupRenderConfiguration& configuration,
                    SizeD frame, SizeD baseFrame);

/// The screen layer whose four corners enclose `framePoint` (fractions of the frame, origin
/// top-left), the topmost first; nothing when no screen does.
std::optional<std::string> screenAtFramePoint(const Mockup& mockup, PointD framePoint);

}  // namespace corvisto::RenderGeometry
