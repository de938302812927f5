// SVG text building and rasterisation through libvips' SVG loader (librsvg).
#include "Svg.h"

#include <cstddef>
#include <memory>

namespace corvisto::art {

std::string smoothCurve(const std::vector<Point>& points) {
    if (points.empty()) {
        return {};
    }
    std::string path = cat("M", points[0].x, ",", points[0].y);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point& before = points[i == 0 ? 0 : i - 1];
        const Point& from = points[i];
        const Point& to = points[i + 1];
        const Point& after = points[i + 2 < points.size() ? i + 2 : i + 1];
        path += cat(" C", from.x + (to.x - before.x) / 6, ",", from.y + (to.y - before.y) / 6, " ",
                    to.x - (after.x - from.x) / 6, ",", to.y - (after.y - from.y) / 6, " ", to.x,
                    ",", to.y);
    }
    return path;
}

std::string roundedRect(double x, double y, double width, double height, double radius) {
    const double r = radius;
    return cat("M", x + r, ",", y, " H", x + width - r, " A", r, ",", r, " 0 0 1 ", x + width, ",",
               y + r, " V", y + height - r, " A", r, ",", r, " 0 0 1 ", x + width - r, ",",
               y + height, " H", x + r, " A", r, ",", r, " 0 0 1 ", x, ",", y + height - r, " V",
               y + r, " A", r, ",", r, " 0 0 1 ", x + r, ",", y, " Z");
}

std::string SvgCanvas::text() const {
    std::string svg = cat("<svg xmlns='http://www.w3.org/2000/svg' width='", m_width, "' height='",
                          m_height, "' viewBox='0 0 ", m_width, " ", m_height, "'>\n<defs>\n");
    for (const auto& definition : m_definitions) {
        svg += definition + "\n";
    }
    svg += "</defs>\n";
    for (const auto& element : m_elements) {
        svg += element + "\n";
    }
    return svg + "</svg>\n";
}

vips::VImage rasterise(const SvgCanvas& canvas) {
    struct Unref {
        void operator()(VipsBlob* blob) const {
            vips_area_unref(reinterpret_cast<VipsArea*>(blob));
        }
    };
    const std::string svg = canvas.text();
    const std::unique_ptr<VipsBlob, Unref> blob(vips_blob_copy(svg.data(), svg.size()));
    // Rendered at once, so the pixels are computed once however often the caller reads them.
    return vips::VImage::svgload_buffer(blob.get(), vips::VImage::option()->set("unlimited", true))
        .copy_memory();
}

}  // namespace corvisto::art
