#include "render/PreviewPoint.h"

#include <array>
#include <cmath>

#include "catalogue/MockupQueries.h"
#include "render/Renderer.h"

namespace corvisto::RenderGeometry {
namespace {

// Even-odd crossing test, so a screen drawn as any four-cornered shape counts.
bool encloses(const std::array<Point, 4>& corners, PointD point) {
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point& a = corners[i];
        const Point& b = corners[j];
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

PointD framePointAt(PointD picturePoint, const MockupRenderConfiguration& configuration,
                    SizeD frame, SizeD baseFrame) {
    // Worked in pixels of a canvas the frame's own size: the render's steps scale with it.
    PointD canvas{picturePoint.x * frame.width, picturePoint.y * frame.height};
    if (!configuration.cropRect.isZero() && baseFrame.width > 0 && baseFrame.height > 0) {
        const RectD kept = cropExtent(configuration.cropRect, baseFrame, frame);
        canvas = {kept.x + picturePoint.x * kept.width, kept.y + picturePoint.y * kept.height};
    }
    // The turn is counter-clockwise as seen; with y down, undoing it turns the other way.
    const PointD centre{frame.width / 2, frame.height / 2};
    const double dx = canvas.x - centre.x;
    const double dy = canvas.y - centre.y;
    const double c = std::cos(configuration.rotation);
    const double s = std::sin(configuration.rotation);
    canvas = {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
    const PointD offset = positionOffset(configuration.position, frame, frame);
    canvas = {canvas.x - offset.x, canvas.y - offset.y};
    if (configuration.flip) {
        canvas.x = frame.width - canvas.x;
    }
    return {canvas.x / frame.width, canvas.y / frame.height};
}

std::optional<std::string> screenAtFramePoint(const Mockup& mockup, PointD framePoint) {
    for (const LayerPtr& screen : screenLayers(mockup)) {
        if (const auto& c = screen->cornerPositions;
            c && encloses({c->tl, c->tr, c->br, c->bl}, framePoint)) {
            return screen->id;
        }
    }
    return std::nullopt;
}

}  // namespace corvisto::RenderGeometry
