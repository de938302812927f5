// The effects laid on the composition of frame and screens: a fading reflection below the
// device, the mockup's shadow picture under or over it, and its glare picture on top.
#pragma once

#include <optional>

#include "catalogue/Mockup.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"
#include "render/RenderAssets.h"
#include "render/RenderLog.h"

namespace corvisto {

namespace ReflectionGeometry {

/// The height in whole pixels of a reflection strip of `reflectionHeight` percent of a canvas
/// `canvasHeight` high: truncate(reflectionHeight / 100 × canvasHeight), computed so that whole
/// percentages of whole heights come out exact. A whole number of rows, as a double so that no
/// height can overflow it.
double stripHeight(int reflectionHeight, double canvasHeight);

/// The line below which the reflection starts, in canvas pixels from the top:
/// (reflectionPosition − 3) / frameHeight × canvasHeight.
double bottomLine(double reflectionPosition, double frameHeight, double canvasHeight);

}  // namespace ReflectionGeometry

namespace CVHelper {

/// `composition` (extent at the origin) with its lowest `stripHeight` rows above `bottomLine`
/// (canvas pixels from the top) mirrored below that line and faded from full at the line to
/// nothing `stripHeight` rows further down; cut to the composition's extent. A strip height of
/// 0 or less adds nothing. Writes the "mockupBottomY" and "sourceImageCI" lines.
std::optional<Image> addReflection(const Image& composition, double stripHeight, double bottomLine,
                                   RenderLog& log);

/// `composition` with the mockup's "SHADOW" picture stretched to its size: under it when the
/// shadow layer's `zIndex` is below the frame layer's, over it otherwise. Unchanged when there
/// is no shadow layer, `shadow` is off or the picture is not stored. Nothing (with a diagnostic)
/// when the shadow layer has no file, the mockup has no frame layer or an operation fails.
std::optional<Image> addShadow(const Mockup& mockup, const MockupRenderConfiguration& configuration,
                               const Image& composition, RenderAssets& assets, RenderLog& log);

/// `composition` with the mockup's "GLARE" picture stretched to its size on top, whatever its
/// `zIndex`. Unchanged when there is no glare layer, `glare` is off or the picture is not
/// stored. Nothing (with a diagnostic) when the glare layer has no file or an operation fails.
std::optional<Image> addGlare(const Mockup& mockup, const MockupRenderConfiguration& configuration,
                              const Image& composition, RenderAssets& assets, RenderLog& log);

}  // namespace CVHelper

}  // namespace corvisto
