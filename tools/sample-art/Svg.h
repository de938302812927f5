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

/// One colour stop of a gradient.
struct Stop {
    double offset = 0;
    std::string colour;
    double opacity = 1;
};

/// A linear gradient across the painted shape's box, `from` and `to` in fractions of it.
std::string linearGradient(const std::string& id, Point from, Point to,
                           const std::vector<Stop>& stops);
/// A radial gradient around `centre` with `radius`, in fractions of the painted shape's box.
std::string radialGradient(const std::string& id, Point centre, double radius,
                           const std::vector<Stop>& stops);
/// A Gaussian blur, with room around the shape for the blur to spread into.
std::string blurFilter(const std::string& id, double deviation);

/// `colour` ("#rrggbb") moved towards `other` by `amount` (0 keeps it, 1 gives `other`).
std::string mix(std::string_view colour, std::string_view other, double amount);
/// `colour` lightened (amount > 0, towards white) or darkened (amount < 0, towards black).
std::string shade(std::string_view colour, double amount);

/// Path data ("M ... C ...") for a smooth curve through every point (Catmull-Rom as Béziers).
std::string smoothCurve(const std::vector<Point>& points);

/// Path data for a rectangle with rounded corners, clockwise from the top-left corner.
std::string roundedRect(double x, double y, double width, double height, double radius);
/// Same, with one radius for the top corners and another for the bottom ones.
std::string roundedRect(double x, double y, double width, double height, double top, double bottom);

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
