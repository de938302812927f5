// The logo is drawn on a 1000-unit grid and scaled to the requested side.
#include "Glyph.h"

#include <cmath>
#include <numbers>

#include "Svg.h"

namespace corvisto::art {

namespace {

Point onCircle(Point centre, double radius, double degrees) {
    const double angle = degrees * std::numbers::pi / 180;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

}  // namespace

vips::VImage drawGlyph(int side) {
    SvgCanvas canvas(side, side);
    const Point centre{480, 520};
    const double radius = 320;
    const double stroke = 190;
    // The "C" runs clockwise from its lower tip, round the back, to the head at the upper right.
    const double tail = 38;
    const double head = -42;
    const Point start = onCircle(centre, radius, tail);
    const Point end = onCircle(centre, radius, head);

    canvas.define(linearGradient("body", {0, 1}, {1, 0}, {{0, "#2b2a6e"}, {1, "#6a4cf0"}}));
    canvas.define(linearGradient("beak", {0, 0}, {1, 1}, {{0, "#ffc34d"}, {1, "#ff8a3d"}}));
    canvas.define(linearGradient("phone", {0, 0}, {0, 1}, {{0, "#3fe0c5"}, {1, "#1aa39a"}}));
    canvas.add(cat("<g transform='scale(", side / 1000.0, ")'>"));

    // Beak: a rounded wedge leaving the head towards the right.
    const Point beakBase = onCircle(centre, radius, head + 4);
    canvas.add(cat("<path d='M", beakBase.x - 10, ",", beakBase.y - 78, " Q", beakBase.x + 150, ",",
                   beakBase.y - 40, " ", beakBase.x + 215, ",", beakBase.y + 22, " Q",
                   beakBase.x + 120, ",", beakBase.y + 58, " ", beakBase.x - 10, ",",
                   beakBase.y + 70, " Z' fill='url(#beak)'/>"));
    canvas.add(cat("<path d='M", start.x, ",", start.y, " A", radius, ",", radius, " 0 1 1 ", end.x,
                   ",", end.y, "' fill='none' stroke='url(#body)' stroke-width='", stroke,
                   "' stroke-linecap='round'/>"));
    // Eye on the head, looking forward.
    const Point eye = onCircle(centre, radius + 10, head - 14);
    canvas.add(cat("<circle cx='", eye.x, "' cy='", eye.y, "' r='34' fill='#fff'/>"));
    canvas.add(cat("<circle cx='", eye.x + 9, "' cy='", eye.y + 2, "' r='17' fill='#1a1840'/>"));

    // A small phone held in the curl of the "C".
    const Point phone{centre.x - 5, centre.y + 15};
    canvas.add(cat("<g transform='rotate(12 ", phone.x, " ", phone.y, ")'>"));
    canvas.add(cat("<path d='", roundedRect(phone.x - 75, phone.y - 135, 150, 270, 34),
                   "' fill='url(#phone)'/>"));
    canvas.add(cat("<path d='", roundedRect(phone.x - 59, phone.y - 119, 118, 238, 22),
                   "' fill='#0d3b45'/>"));
    canvas.add(cat("<rect x='", phone.x - 20, "' y='", phone.y - 111,
                   "' width='40' height='11' rx='5.5' fill='#3fe0c5'/>"));
    canvas.add("</g></g>");
    return rasterise(canvas);
}

}  // namespace corvisto::art
