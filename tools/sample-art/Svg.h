// SVG text building and rasterisation: every picture of the sample art is drawn as SVG first.
#pragma once

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include <vips/vips8>

namespace corvisto::art {

/// Concatenates text and numbers; numbers get two decimals whatever the user's locale.
template <typename... Parts>
std::string cat(const Parts&... parts) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(2);
    (out << ... << parts);
    return out.str();
}

struct Point {
    double x = 0;
    double y = 0;
};

/// Path data ("M ... C ...") for a smooth curve through every point (Catmull-Rom as Béziers).
std::string smoothCurve(const std::vector<Point>& points);

/// Path data for a rectangle with rounded corners, clockwise from the top-left corner.
std::string roundedRect(double x, double y, double width, double height, double radius);

/// One SVG document of a fixed pixel size, built element by element.
class SvgCanvas {
public:
    SvgCanvas(int width, int height) : m_width(width), m_height(height) {}

    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Adds a gradient, filter or clip path that later elements refer to by id.
    void define(std::string element) { m_definitions.push_back(std::move(element)); }
    /// Adds a drawn element on top of the previous ones.
    void add(std::string element) { m_elements.push_back(std::move(element)); }

    std::string text() const;

private:
    int m_width;
    int m_height;
    std::vector<std::string> m_definitions;
    std::vector<std::string> m_elements;
};

/// Rasterises the canvas at one pixel per unit: an sRGB image with alpha.
vips::VImage rasterise(const SvgCanvas& canvas);

}  // namespace corvisto::art
