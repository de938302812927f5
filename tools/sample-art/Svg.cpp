// SVG text building and rasterisation through libvips' SVG loader (librsvg).
#include "Svg.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>

namespace corvisto::art {

namespace {

// Colours, gradients, curves and rectangles are turned into strings of SVG markup or path data,
// which callers hand to an SvgCanvas as definitions and elements. The canvas keeps them in the
// order given, and rasterise() joins them into one document and renders it to pixels. Numbers pass
// through cat(), so coordinates and opacities are rounded to two decimals. Colours are expected as
// '#' plus six hex digits, since the first character is dropped unread and the rest is parsed as
// one number.
std::array<double, 3> channels(std::string_view colour) {
    const auto value = std::stoul(std::string(colour.substr(1)), nullptr, 16);
    return {static_cast<double>((value >> 16) & 0xff), static_cast<double>((value >> 8) & 0xff),
            static_cast<double>(value & 0xff)};
}

}  // namespace

// Each channel is interpolated on its own and written as two hex digits: halfway from #000000 to
// #ffffff gives 127.5, rounded to 128, so "80" and the result #808080. Keep the amount within 0 to
// 1, because a channel outside 0 to 255 would index past the digit table.
std::string mix(std::string_view colour, std::string_view other, double amount) {
    const auto from = channels(colour);
    const auto to = channels(other);
    std::string text = "#";
    for (std::size_t i = 0; i < 3; ++i) {
        const auto channel = std::lround(from[i] + (to[i] - from[i]) * amount);
        static constexpr std::string_view kDigits = "0123456789abcdef";
        text += kDigits[static_cast<std::size_t>(channel / 16)];
        text += kDigits[static_cast<std::size_t>(channel % 16)];
    }
    return text;
}

std::string shade(std::string_view colour, double amount) {
    return amount >= 0 ? mix(colour, "#ffffff", amount) : mix(colour, "#000000", -amount);
}

namespace {

std::string stops(const std::vector<Stop>& list) {
    std::string text;
    for (const Stop& stop : list) {
        text += cat("<stop offset='", stop.offset, "' stop-color='", stop.colour, "'");
        // SVG takes a missing stop-opacity as 1, so opaque stops can leave it out.
        if (stop.opacity < 1) {
            text += cat(" stop-opacity='", stop.opacity, "'");
        }
        text += "/>";
    }
    return text;
}

}  // namespace

std::string linearGradient(const std::string& id, Point from, Point to,
                           const std::vector<Stop>& list) {
    return cat("<linearGradient id='", id, "' x1='", from.x, "' y1='", from.y, "' x2='", to.x,
               "' y2='", to.y, "'>", stops(list), "</linearGradient>");
}

std::string radialGradient(const std::string& id, Point centre, double radius,
                           const std::vector<Stop>& list) {
    return cat("<radialGradient id='", id, "' cx='", centre.x, "' cy='", centre.y, "' r='", radius,
               "'>", stops(list), "</radialGradient>");
}

std::string blurFilter(const std::string& id, double deviation) {
    // The region reaches half the shape's box beyond each side; a blur is cut off at the region's
    // edge, so a wide deviation on a small shape can still be clipped.
    return cat("<filter id='", id, "' x='-50%' y='-50%' width='200%' height='200%'>",
               "<feGaussianBlur stdDeviation='", deviation, "'/></filter>");
}

std::string smoothCurve(const std::vector<Point>& points) {
    if (points.empty()) {
        return {};
    }
    std::string path = cat("M", points[0].x, ",", points[0].y);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // The end points stand in for their missing neighbours. For (0,0), (120,60), (240,0) the
        // first segment becomes C20,10 80,60 120,60. The next one starts with control point
        // 160,60, the mirror image of 80,60 around the shared point, which keeps the join free of
        // a kink. A single point yields only the move command.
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
    return roundedRect(x, y, width, height, radius, radius);
}

std::string roundedRect(double x, double y, double width, double height, double top,
                        double bottom) {
    // The sweep flag 1 makes the arcs bulge outwards on this clockwise path. Two radii along a
    // side must not add up to more than that side, or the straight runs between the arcs turn back
    // on themselves.
    return cat("M", x + top, ",", y, " H", x + width - top, " A", top, ",", top, " 0 0 1 ",
               x + width, ",", y + top, " V", y + height - bottom, " A", bottom, ",", bottom,
               " 0 0 1 ", x + width - bottom, ",", y + height, " H", x + bottom, " A", bottom, ",",
               bottom, " 0 0 1 ", x, ",", y + height - bottom, " V", y + top, " A", top, ",", top,
               " 0 0 1 ", x + top, ",", y, " Z");
}

std::string SvgCanvas::text() const {
    std::string svg = cat("<svg xmlns='http://www.w3.org/2000/svg' width='", m_width, "' height='",
                          m_height, "' viewBox='0 0 ", m_width, " ", m_height, "'>\n<defs>\n");
    for (const auto& definition : m_definitions) {
        svg += definition + "\n";
    }
    svg += "</defs>\n";
    // Elements are written unescaped and in the order added, so one element may open a group that
    // a later one closes.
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
    // The blob holds its own copy of the text and is released when this function returns, after
    // copy_memory() has finished reading it.
    const std::unique_ptr<VipsBlob, Unref> blob(vips_blob_copy(svg.data(), svg.size()));
    // Rendered at once, so the pixels are computed once however often the caller reads them.
    return vips::VImage::svgload_buffer(blob.get(), vips::VImage::option()->set("unlimited", true))
        .copy_memory();
}

}  // namespace corvisto::art
