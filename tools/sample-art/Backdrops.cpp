// Backdrops and props. Each piece names its definitions after its own position, so that two
// props in one scene never share an id.
#include "Backdrops.h"

#include <cmath>
#include <numbers>

#include "Random.h"
#include "Svg.h"

namespace corvisto::art {

namespace {

// Rounding keeps decimal points out of the id: a "cup" at 412.6, 300 gives "cup-413-300". Two
// props of one kind therefore need positions that round to different numbers.
std::string idAt(std::string_view kind, double x, double y) {
    return cat(kind, "-", std::lround(x), "-", std::lround(y));
}

// SVG applies the transforms from right to left: content is drawn around 0,0, then scaled, turned
// about that origin and moved last. With x 10, y 20, 90 degrees and scale 0.5, the point 100,0
// goes to 50,0, then 0,50, then 10,70.
std::string placed(double x, double y, double degrees, double scale, const std::string& content) {
    return cat("<g transform='translate(", x, " ", y, ") rotate(", degrees, ") scale(", scale,
               ")'>", content, "</g>");
}

// Props on a desk cast a soft shadow towards the lower right.
std::string castShadow(const std::string& filter, const std::string& path, double opacity) {
    // `filter` is the id of a blur that the caller must put in its definitions. The offset is in
    // the prop's own units, so placed() scales and turns it along with the prop.
    return cat("<path d='", path, "' transform='translate(18 30)' fill='#000' opacity='", opacity,
               "' filter='url(#", filter, ")'/>");
}

// Drawn as two arcs, leftmost point to rightmost and back, because an SVG arc that ends where it
// starts draws nothing.
std::string ellipse(double cx, double cy, double rx, double ry) {
    return cat("M", cx - rx, ",", cy, " A", rx, ",", ry, " 0 1 0 ", cx + rx, ",", cy, " A", rx, ",",
               ry, " 0 1 0 ", cx - rx, ",", cy, " Z");
}

// One leaf: a pointed oval along the x axis from the origin, `length` long.
std::string leaf(double length, double width) {
    // A quadratic curve rises only half as far as its control point, so each side bulges by width
    // / 2 and the leaf is `width` across. The control points at 35% put the widest place nearer
    // the stalk: for leaf(230, 70) it is 70 wide at x = 0.425 * 230, about 98.
    return cat("M0,0 Q", length * 0.35, ",", -width, " ", length, ",0 Q", length * 0.35, ",", width,
               " 0,0 Z");
}

// Fully transparent up to 0.45 of the radius, so the middle of the picture keeps its colours, then
// darkening to `strength` at the rim.
std::string vignette(const std::string& id, double strength) {
    return radialGradient(id, {0.5, 0.5}, 0.75, {{0.45, "#000", 0}, {1, "#000", strength}});
}

// The common gradients: from the top down, and from the top-left corner to the bottom-right.
constexpr Point kTop{0, 0};
constexpr Point kBottom{0, 1};
// Gradients to the right start at kTop as well, since 0,0 is also the left end.
constexpr Point kRight{1, 0};
constexpr Point kBottomRight{1, 1};

}  // namespace

// SVG paints in document order, so what is appended lies on top of what is already here. Append
// the background first and the props from back to front.
void Backdrop::append(const Backdrop& other) {
    definitions.insert(definitions.end(), other.definitions.begin(), other.definitions.end());
    elements += other.elements;
}

// The ids are fixed, so a scene can hold one such desk. All variation is drawn from a single
// generator, so an added or removed draw changes the boards and grain after it as well.
Backdrop woodDesk(int width, int height, std::uint64_t seed) {
    Random random(seed);
    Backdrop desk;
    desk.definitions.push_back(
        linearGradient("wood", kTop, kBottomRight, {{0, "#c99f70"}, {1, "#a9784b"}}));
    desk.definitions.push_back(vignette("wood-vignette", 0.35));
    desk.elements = cat("<rect width='", width, "' height='", height, "' fill='url(#wood)'/>");
    const int planks = 4;
    // The cast keeps the fraction: a height of 1090 gives boards of 272.5, where integer division
    // would give 272 and leave 2 units at the bottom without a board.
    const double plank = static_cast<double>(height) / planks;
    for (int p = 0; p < planks; ++p) {
        const double top = p * plank;
        // Each board has its own tone and its own grain.
        desk.elements += cat("<rect y='", top, "' width='", width, "' height='", plank, "' fill='",
                             random.uniform(0, 1) > 0.5 ? "#fff" : "#5a3418", "' opacity='",
                             random.uniform(0.02, 0.08), "'/>");
        for (int line = 0; line < 18; ++line) {
            // Each grain line is a sine wave around its own base height, with a wavelength of 500
            // to 1600 and a phase anywhere in one turn, as 6.28 is about 2 pi.
            const double base = top + random.uniform(0, plank);
            const double amplitude = random.uniform(3, 18);
            const double period = random.uniform(500, 1600);
            const double phase = random.uniform(0, 6.28);
            std::vector<Point> points;
            // Steps of 160 give the shortest wave, 500, about three points, which smoothCurve
            // joins. The line starts 100 units left of the picture, which hides its beginning.
            for (double x = -100; x <= width + 100; x += 160) {
                points.push_back(
                    {x, base + amplitude * std::sin(2 * std::numbers::pi * x / period + phase)});
            }
            desk.elements += cat(
                "<path d='", smoothCurve(points), "' fill='none' stroke='#6e4322' stroke-width='",
                random.uniform(1.5, 6), "' opacity='", random.uniform(0.06, 0.2), "'/>");
        }
        // The first board has no seam, as its top is the edge of the picture. Elsewhere a dark
        // line covers 2 units on either side of the joint, with a light one right below it.
        if (p > 0) {
            desk.elements += cat("<rect y='", top - 2, "' width='", width,
                                 "' height='4' fill='#3d2412' opacity='0.45'/><rect y='", top + 2,
                                 "' width='", width, "' height='2' fill='#fff' opacity='0.12'/>");
        }
    }
    // Painted last, so that the darkening covers boards, grain and seams alike.
    desk.elements +=
        cat("<rect width='", width, "' height='", height, "' fill='url(#wood-vignette)'/>");
    return desk;
}

// `deskLine` is the y at which the wall ends and the desk begins. It must lie between 0 and
// `height`, or one of the two rectangles gets a negative height. The ids are fixed here too, so
// use it once per scene.
Backdrop deskAgainstWall(int width, int height, double deskLine) {
    Backdrop scene;
    scene.definitions = {linearGradient("wall", kTop, kBottom, {{0, "#e4ddd3"}, {1, "#cfc5b7"}}),
                         linearGradient("desk", kTop, kBottom, {{0, "#b98a5c"}, {1, "#7f5533"}}),
                         blurFilter("window-blur", 40), vignette("room-vignette", 0.3)};
    scene.elements = cat("<rect width='", width, "' height='", deskLine, "' fill='url(#wall)'/>");
    // Window light falling on the wall from the left.
    scene.elements +=
        cat("<path d='M", width * 0.04, ",", height * 0.08, " L", width * 0.3, ",", height * 0.02,
            " L", width * 0.36, ",", deskLine * 0.8, " L", width * 0.08, ",", deskLine * 0.9,
            " Z' fill='#fffaf0' opacity='0.35' filter='url(#window-blur)'/>");
    scene.elements += cat("<rect y='", deskLine, "' width='", width, "' height='",
                          height - deskLine, "' fill='url(#desk)'/>");
    // There is no seed parameter: each call starts the same random sequence.
    Random random(7);
    for (int line = 0; line < 26; ++line) {
        // Leaves out the first 2% below the edge. With deskLine 700 and height 1000, the lines
        // start between 706 and 1000.
        const double y = deskLine + random.uniform(0.02, 1) * (height - deskLine);
        scene.elements +=
            cat("<rect y='", y, "' width='", width, "' height='", random.uniform(1, 4),
                "' fill='#4a2c16' opacity='", random.uniform(0.05, 0.16), "'/>");
    }
    // A light strip, 3 units to either side of deskLine, painted over the hard joint of wall and
    // desk.
    scene.elements += cat("<rect y='", deskLine - 3, "' width='", width,
                          "' height='6' fill='#fff' opacity='0.25'/>");
    scene.elements +=
        cat("<rect width='", width, "' height='", height, "' fill='url(#room-vignette)'/>");
    return scene;
}

Backdrop studio(int width, int height, std::string_view colour) {
    Backdrop scene;
    // `colour` itself stands at 55% of the height; the other stops of the sweep are derived from
    // it, so this one argument recolours the whole backdrop.
    scene.definitions = {
        linearGradient("sweep", kTop, kBottom,
                       {{0, shade(colour, -0.3)},
                        {0.55, std::string(colour)},
                        {0.7, shade(colour, 0.12)},
                        {1, shade(colour, -0.25)}}),
        radialGradient("spot", {0.5, 0.42}, 0.6, {{0, "#fff", 0.32}, {1, "#fff", 0}}),
        vignette("studio-vignette", 0.4)};
    // The order is the paint order: the sweep covers the canvas, the light lies over it and the
    // vignette comes last. The names must match the ids defined above.
    for (const std::string_view fill : {"sweep", "spot", "studio-vignette"}) {
        scene.elements +=
            cat("<rect width='", width, "' height='", height, "' fill='url(#", fill, ")'/>");
    }
    return scene;
}

// Drawn 900 by 1200 around its centre, so x, y is the middle of the notebook whatever the angle
// and scale.
Backdrop notebook(double x, double y, double degrees, std::string_view cover, double scale) {
    const std::string id = idAt("notebook", x, y);
    const std::string outline = roundedRect(-450, -600, 900, 1200, 26);
    Backdrop prop;
    prop.definitions = {blurFilter(id + "-shadow", 18),
                        linearGradient(id, kTop, kBottomRight,
                                       {{0, shade(cover, 0.12)}, {1, shade(cover, -0.15)}})};
    // Painted from the bottom up: shadow, paper, cover, then the two bands on the cover. The paper
    // runs from -436 to 464 and the cover ends at 450, so 14 units of paper show on the right, but
    // none above or below.
    prop.elements = placed(
        x, y, degrees, scale,
        cat(castShadow(id + "-shadow", outline, 0.4), "<path d='",
            roundedRect(-436, -590, 900, 1188, 22), "' fill='#f4efe4'/>", "<path d='", outline,
            "' fill='url(#", id, ")'/>",
            "<rect x='-450' y='-600' width='46' height='1200' fill='#000' opacity='0.18'/>",
            "<rect x='318' y='-600' width='28' height='1200' fill='", shade(cover, -0.45), "'/>"));
    return prop;
}

Backdrop pencil(double x, double y, double degrees, double scale) {
    const std::string id = idAt("pencil", x, y);
    // Lies along the x axis with its point at +650, so `degrees` is the direction in which the
    // point looks.
    const std::string outline = "M-650,-22 H520 L650,0 L520,22 H-650 Z";
    Backdrop prop;
    prop.definitions = {blurFilter(id + "-shadow", 8)};
    // Later parts overlap earlier ones to hide the joints: the grey band ends at -556, 4 units
    // over the body that starts at -560. The dark tip starts at 608, where the cone is 22 * 42 /
    // 130, about 7, high on each side, hence the 7 in its path.
    prop.elements =
        placed(x, y, degrees, scale,
               cat(castShadow(id + "-shadow", outline, 0.45),
                   "<rect x='-560' y='-22' width='1080' height='44' fill='#f2b632'/>",
                   "<rect x='-560' y='-22' width='1080' height='12' fill='#f7cf68'/>",
                   "<rect x='-560' y='10' width='1080' height='12' fill='#d3951c'/>",
                   "<rect x='-620' y='-22' width='64' height='44' fill='#c9c9cc'/>",
                   "<rect x='-620' y='-22' width='64' height='10' fill='#ededf0'/>",
                   "<path d='M-650,-22 H-616 V22 H-650 Q-662,0 -650,-22 Z' fill='#e98f9a'/>",
                   "<path d='M520,-22 L650,0 L520,22 Z' fill='#e9cda4'/>",
                   "<path d='M608,-7 L650,0 L608,7 Z' fill='#333'/>"));
    return prop;
}

// Seen from above, as circles around one centre. It takes no angle, so the handle points right.
Backdrop coffeeCup(double x, double y, double scale) {
    const std::string id = idAt("cup", x, y);
    Backdrop prop;
    prop.definitions = {
        blurFilter(id + "-shadow", 22),
        radialGradient(id + "-coffee", {0.45, 0.45}, 0.6,
                       {{0, "#9a6a42"}, {0.6, "#5a351d"}, {1, "#2e1a0e"}}),
        radialGradient(id + "-china", {0.4, 0.35}, 0.7, {{0, "#ffffff"}, {1, "#dcd8d0"}})};
    // The handle is painted before the cup and starts at x = 190, inside the cup's radius of 215,
    // so the cup covers its inner end. The coffee, at radius 180, leaves a rim of 35. Saucer and
    // cup each cast a shadow on what lies below them.
    prop.elements =
        placed(x, y, 0, scale,
               cat(castShadow(id + "-shadow", ellipse(0, 0, 330, 330), 0.35), "<path d='",
                   ellipse(0, 0, 330, 330), "' fill='url(#", id, "-china)'/>", "<path d='",
                   ellipse(0, 0, 270, 270), "' fill='none' stroke='#cfcac0' stroke-width='4'/>",
                   castShadow(id + "-shadow", ellipse(0, 0, 215, 215), 0.25),
                   "<path d='M190,-40 H330 Q370,-40 370,0 Q370,40 330,40 H190 Z' fill='#e9e6df'/>",
                   "<path d='", ellipse(0, 0, 215, 215), "' fill='url(#", id, "-china)'/>",
                   "<path d='", ellipse(0, 0, 180, 180), "' fill='url(#", id, "-coffee)'/>"));
    return prop;
}

Backdrop leaves(double x, double y, double degrees, double scale) {
    const std::string id = idAt("leaves", x, y);
    Backdrop prop;
    prop.definitions = {blurFilter(id + "-shadow", 12),
                        linearGradient(id, kTop, kRight, {{0, "#3f7d45"}, {1, "#7db36a"}})};
    std::string sprig =
        "<path d='M0,0 Q300,-40 620,10' fill='none' stroke='#4d6b35' "
        "stroke-width='10' stroke-linecap='round'/>";
    // Collected apart from the sprig and written before it, so no leaf's shadow falls on another
    // leaf or on the stem.
    std::string shadows;
    // Position on the stem and angle of each leaf. y points down in SVG, so a negative angle turns
    // a leaf upwards.
    const double spots[][3] = {{120, -12, -40}, {220, -20, 35}, {330, -22, -35},
                               {430, -14, 40},  {540, 2, -30},  {610, 8, 10}};
    for (const auto& spot : spots) {
        const std::string one = cat("<g transform='translate(", spot[0], " ", spot[1], ") rotate(",
                                    spot[2], ")'><path d='", leaf(230, 70), "' ", "fill='url(#", id,
                                    ")'/><path d='M8,0 L210,0' stroke='#2f5a33' "
                                    "stroke-width='4' opacity='0.5'/></g>");
        // The offset is added outside the rotation, so the shadows all fall the same way although
        // the leaves point in different directions. The first leaf, at 120,-12, has its shadow at
        // 136,14.
        shadows += cat("<g transform='translate(", spot[0] + 16, " ", spot[1] + 26, ") rotate(",
                       spot[2], ")'><path d='", leaf(230, 70), "' fill='#000' opacity='0.3' ",
                       "filter='url(#", id, "-shadow)'/></g>");
        sprig += one;
    }
    prop.elements = placed(x, y, degrees, scale, shadows + sprig);
    return prop;
}

// The origin is the middle of the pot's foot, so the pot stands on `deskLine` and grows upwards
// from it at any scale.
Backdrop pottedPlant(double x, double deskLine, double scale) {
    const std::string id = idAt("plant", x, deskLine);
    Backdrop prop;
    prop.definitions = {
        blurFilter(id + "-shadow", 14),
        linearGradient(id + "-pot", kTop, kRight,
                       {{0, "#b65f3c"}, {0.35, "#d98a62"}, {1, "#8e4529"}}),
        linearGradient(id + "-leaf", kTop, kRight, {{0, "#2f6b3a"}, {1, "#6fae5d"}})};
    std::string plant = cat("<path d='", ellipse(0, 0, 260, 30), "' fill='#000' opacity='0.35' ",
                            "filter='url(#", id, "-shadow)'/>");
    // Angle and length of each blade. A leaf is drawn along the x axis, so -90 would be upright,
    // -150 leans left and -30 leans right. Later blades are painted over earlier ones.
    const double fan[][2] = {{-150, 520}, {-120, 600}, {-95, 640},  {-75, 560},
                             {-55, 620},  {-30, 500},  {-110, 450}, {-65, 470}};
    for (const auto& blade : fan) {
        // All blades start at 0,-300, below the pot's upper edge at -330. The first, 520 long at
        // -150 degrees, ends near -450,-560.
        plant += cat("<g transform='translate(0 -300) rotate(", blade[0], ")'><path d='",
                     leaf(blade[1], 60), "' fill='url(#", id, "-leaf)'/></g>");
    }
    // The pot comes after the blades, so it hides the point where they meet.
    plant += cat("<path d='M-200,-330 H200 L160,0 H-160 Z' fill='url(#", id, "-pot)'/>",
                 "<rect x='-215' y='-350' width='430' height='40' rx='10' fill='#c9744d'/>");
    prop.elements = placed(x, deskLine, 0, scale, plant);
    return prop;
}

}  // namespace corvisto::art
