// The render entry: one mockup, one configuration snapshot and the stored pictures in, one
// finished raster out; plus the frame-only render of the position and crop editors.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "catalogue/Mockup.h"
#include "common/Geometry.h"
#include "platform/ImageSource.h"
#include "render/AssetCache.h"
#include "render/DecodedPictureStore.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"
#include "render/Raster.h"
#include "render/RenderLog.h"

namespace corvisto {

/// How a render is carried out; the defaults suit a preview.
struct RenderOptions {
    /// Keeps decoded and resized pictures between renders; null keeps nothing.
    AssetCache* cache = nullptr;
    /// Bits per component of the finished raster: 16 keeps gradients smooth in an export.
    ComponentDepth depth = ComponentDepth::Eight;
    /// Where progress lines and diagnostics go; null means standard output and standard error.
    RenderLog* log = nullptr;
    /// Keeps catalogue pictures at render sizes on disk between processes; null keeps none.
    const DecodedPictureStore* store = nullptr;
    /// When set and it turns true, the render stops within a tile's work and gives nothing; no
    /// partial picture is ever returned. Null: the render cannot be stopped.
    const std::atomic<bool>* cancelled = nullptr;
};

/// Which of the geometric settings the frame-only render applies.
struct FrameOnlySteps {
    bool mirror = false;
    bool crop = false;
    bool adjust = false;
    bool placeAndTurn = false;
};

namespace RenderGeometry {

/// The largest longer side of an export render: the base frame's own longer side, at most
/// 4000 pixels.
double exportRenderSize(SizeD baseFrame);

/// The canvas a frame of `frame` pixels is rendered on: scaled by
/// min(maxRenderSize, longer side) / longer side (never enlarged), each side rounded with
/// halves away from zero.
SizeD canvasSize(SizeD frame, double maxRenderSize);

/// The mockup's offset on the canvas, x right and y down, for `position` in pixels of the
/// unscaled frame.
PointD positionOffset(PointD position, SizeD frame, SizeD canvas);

/// The extent rectangle (y up) that `cropRect` (pixels of the base frame, origin top-left)
/// selects on a composition of `composition` pixels, each value truncated to whole pixels.
RectD cropExtent(const RectD& cropRect, SizeD baseFrame, SizeD composition);

}  // namespace RenderGeometry

namespace CVHelper {

/// The URL of the frame picture the configuration selects: the frame layer's file, or that of
/// the first colour variation whose `color` equals the configuration's. Nothing when the
/// mockup has no "FRAME" layer with a file.
std::optional<std::string> selectedFrameUrl(const Mockup& mockup,
                                            const MockupRenderConfiguration& configuration);

/// The finished composition: the frame in the chosen colour, the screens' pictures warped into
/// their screens and stacked by `zIndex`, reflection, shadow and glare, the mirroring, offset
/// and turn, the background, the text and logo overlays and the crop, on a canvas whose longer
/// side is at most `maxRenderSize`. Writes its progress lines as it goes.
///
/// Takes the configuration by value: the caller hands over a snapshot, so a render never reads
/// values the editor is changing. Runs on the calling thread and may take seconds; renders on
/// several threads may share one cache.
///
/// Nothing, with the reason on the log's diagnostics, when the mockup has no frame picture in
/// `images`, a screen has no configuration or its picture does not decode, or an operation
/// fails. A screen without corners, or whose box has no area, is skipped with a diagnostic; a
/// missing mask, shadow or glare picture leaves that element out.
std::optional<Raster> renderMockup(const Mockup& mockup, const MockupRenderConfiguration& snapshot,
                                   const ImageSource& images, const RenderOptions& options = {});

/// The selected frame picture at its file size with, as `steps` ask, the frame adjustments,
/// the mirroring (when `flip` is on), the offset and turn, and the crop; no screens, effects,
/// background or overlays. Nothing when the frame picture is not in `images` or an operation
/// fails.
std::optional<Image> renderFrameOnly(const Mockup& mockup,
                                     const MockupRenderConfiguration& configuration,
                                     FrameOnlySteps steps, const ImageSource& images,
                                     AssetCache* cache = nullptr);

}  // namespace CVHelper

}  // namespace corvisto
