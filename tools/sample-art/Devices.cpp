// Device drawings. Proportions follow the real devices closely enough to read as them at a
// glance; every size is derived from the body width so that the parts stay in proportion.
#include "Devices.h"

#include <algorithm>

namespace corvisto::art {

namespace {

// Width over height, so a screen width is divided by it to get the height.
constexpr double kPhoneScreenAspect = 1170.0 / 2532.0;

// `prefix` must be the one the device's definitions were built with, or the reference names a
// gradient that does not exist.
std::string url(const std::string& prefix, std::string_view name) {
    return cat("url(#", prefix, name, ")");
}

// `extra` is pasted straight after a closing quote, so it has to begin with a space. Attributes
// are in single quotes, which the arguments therefore must not contain.
std::string filled(const std::string& path, const std::string& paint, std::string_view extra = "") {
    return cat("<path d='", path, "' fill='", paint, "'", extra, "/>");
}

// Two half turns, from the leftmost point to the rightmost and back, because an SVG arc that ends
// where it starts draws nothing. Being path data, the result can serve as a cutout as well as a
// painted shape.
std::string circle(double cx, double cy, double r) {
    return cat("M", cx - r, ",", cy, " A", r, ",", r, " 0 1 0 ", cx + r, ",", cy, " A", r, ",", r,
               " 0 1 0 ", cx - r, ",", cy, " Z");
}

// A gradient down the painted shape, or across it.
std::string gradient(const std::string& id, bool vertical, const std::vector<Stop>& stops) {
    return linearGradient(id, {0, 0}, vertical ? Point{0, 1} : Point{1, 0}, stops);
}

// Polished metal seen edge on: dark rims, bright edges, an even face between them.
std::string metal(const std::string& id, std::string_view colour, bool vertical = false) {
    return gradient(id, vertical,
                    {{0.0, shade(colour, -0.5)},
                     {0.03, shade(colour, 0.5)},
                     {0.08, std::string(colour)},
                     {0.5, shade(colour, 0.15)},
                     {0.92, std::string(colour)},
                     {0.97, shade(colour, 0.35)},
                     {1.0, shade(colour, -0.5)}});
}

// Light from above laid over a body: a sheen at the top, a shade towards the bottom.
std::string lighting(const std::string& id) {
    // White turns to black between 0.35 and 0.7, where both stops have zero opacity, so the change
    // of colour is invisible and the middle of the body keeps its own paint.
    return linearGradient(
        id, {0, 0}, {0.25, 1},
        {{0, "#fff", 0.22}, {0.35, "#fff", 0}, {0.7, "#000", 0}, {1, "#000", 0.22}});
}

// Painted from the largest circle to the smallest. The highlight sits up and to the left: for r =
// 10 it is 3 units off in both directions with radius 2.2, well inside the rim.
std::string lens(double cx, double cy, double r) {
    return filled(circle(cx, cy, r), "#1b2230") + filled(circle(cx, cy, r * 0.55), "#0a0e16") +
           filled(circle(cx - r * 0.3, cy - r * 0.3, r * 0.22), "#6d8bb8", " opacity='0.7'");
}

// The common body of phones and tablets: buttons, metal band, seam, front glass.
struct Shell {
    double width;
    double height;
    // The inner outlines take up to `band + 2` off this radius, so it is expected to be larger
    // than that.
    double radius;
    double band;
};

// Layers go from the outside in, and what stays visible of one is the rim the next leaves free.
// The corner radius shrinks by the same amount as the inset, which keeps the curves concentric.
// With width 1000, band 22 and radius 150, the seam starts at 13.2 with radius 136.8, the glass at
// 22 with 128 and the faint highlight line at 24 with 126.
std::string shellBody(const Shell& shell, std::string_view glass, const std::string& prefix) {
    const double w = shell.width;
    const double h = shell.height;
    const double r = shell.radius;
    const double b = shell.band;
    return filled(roundedRect(0, 0, w, h, r), url(prefix, "band")) +
           filled(roundedRect(0, 0, w, h, r), url(prefix, "light")) +
           filled(roundedRect(b * 0.6, b * 0.6, w - b * 1.2, h - b * 1.2, r - b * 0.6), "#000",
                  " opacity='0.8'") +
           filled(roundedRect(b, b, w - 2 * b, h - 2 * b, r - b), std::string(glass)) +
           cat("<path d='", roundedRect(b + 2, b + 2, w - 2 * b - 4, h - 2 * b - 4, r - b - 2),
               "' fill='none' stroke='#fff' stroke-opacity='0.12' stroke-width='3'/>");
}

// The ids `band` and `light` are what `shellBody` and `button` refer to, so a device using those
// two needs both definitions under the same prefix.
std::vector<std::string> shellDefinitions(const Finish& finish, const std::string& prefix) {
    return {metal(prefix + "band", finish.body), lighting(prefix + "light")};
}

// Has to be painted before the shell, which then covers the inner part and leaves the rest
// sticking out of the side.
std::string button(double x, double y, double width, double height, const std::string& prefix) {
    return filled(roundedRect(x, y, width, height, std::min(width, height) * 0.45),
                  url(prefix, "band"));
}

}  // namespace

// The height follows from the screen, not the other way round. With the default model the inset is
// 22 + 30 = 52, the screen 896 wide and about 1939 high, and the phone about 2043 high.
Device modernPhone(const PhoneModel& model, const Finish& finish, const std::string& prefix) {
    const double w = 1000;
    // The height is still unknown here, so it is left at 0; the call to `shellBody` below passes a
    // complete shell instead of this one.
    const Shell shell{w, 0, model.cornerRadius * w, 0.022 * w};
    const double inset = shell.band + model.bezel * w;
    const double sw = w - 2 * inset;
    const double sh = sw / kPhoneScreenAspect;
    const double h = sh + 2 * inset;
    const double cx = w / 2;
    const double sx = inset;
    const double sy = inset;

    Device device{w, h, shellDefinitions(finish, prefix), {}, roundedRect(0, 0, w, h, shell.radius),
                  {}};
    // A key is 22 units thick and starts 12.1 units outside the body; the right one mirrors this,
    // running from 990.1 to 1012.1. The keys therefore lie partly beyond the device's width and
    // are not in its outline.
    const double key = 0.022 * w;
    std::string& body = device.body;
    body += button(-key * 0.55, 0.17 * h, key, 0.045 * h, prefix);
    body += button(-key * 0.55, 0.245 * h, key, 0.085 * h, prefix);
    body += button(-key * 0.55, 0.35 * h, key, 0.085 * h, prefix);
    body += button(w - key * 0.45, 0.27 * h, key, 0.13 * h, prefix);
    body += shellBody({w, h, shell.radius, shell.band}, finish.glass, prefix);

    // Taking the inset off the body radius makes the screen corners follow the body: 150 - 52 =
    // 98. The lower limit of 50 keeps them round when the bezel is wide or the body corners are
    // tight.
    DeviceScreen screen{
        sx, sy, sw, sh, roundedRect(sx, sy, sw, sh, std::max(shell.radius - inset, 0.05 * w)), {}};
    body += filled(screen.shape, "#000");
    const double cutoutWidth = model.cutoutWidth * sw;
    switch (model.camera) {
        case Camera::Island: {
            // Height follows width, and half the height as radius gives fully round ends. The lens
            // is centred half a height from the right end, the middle of that end's curve. By
            // default the island is about 251 by 74 units.
            const double ih = cutoutWidth * 0.295;
            const double top = sy + 0.03 * sw;
            screen.cutout = roundedRect(cx - cutoutWidth / 2, top, cutoutWidth, ih, ih / 2);
            body += filled(screen.cutout, "#000");
            body += lens(cx + cutoutWidth / 2 - ih / 2, top + ih / 2, ih * 0.28);
            break;
        }
        case Camera::Notch: {
            // The outline starts 2 units above the screen, so no hairline of screen shows between
            // notch and bezel. The `s` curves flare outwards at the top edge and the `r` curves
            // round the lower corners.
            const double nh = 0.075 * sw;
            const double s = 0.025 * sw;
            const double r = nh * 0.45;
            const double l = cx - cutoutWidth / 2;
            const double rt = cx + cutoutWidth / 2;
            screen.cutout =
                cat("M", l - s, ",", sy - 2, " L", l - s, ",", sy, " Q", l, ",", sy, " ", l, ",",
                    sy + s, " L", l, ",", sy + nh - r, " Q", l, ",", sy + nh, " ", l + r, ",",
                    sy + nh, " L", rt - r, ",", sy + nh, " Q", rt, ",", sy + nh, " ", rt, ",",
                    sy + nh - r, " L", rt, ",", sy + s, " Q", rt, ",", sy, " ", rt + s, ",", sy,
                    " L", rt + s, ",", sy - 2, " Z");
            body += filled(screen.cutout, "#000");
            body += filled(
                roundedRect(cx - 0.08 * sw, sy + nh * 0.3, 0.16 * sw, 0.014 * sw, 0.007 * sw),
                "#1d1d20");
            // The lens reaches 0.148 of the screen width from the centre, so a notch wider than
            // 0.296 holds it completely.
            body += lens(cx + 0.13 * sw, sy + nh * 0.45, 0.018 * sw);
            break;
        }
        case Camera::Hole: {
            // The hole has a fixed size and ignores `cutoutWidth`. Its upper edge lies 0.016 of
            // the screen width below the top of the screen.
            const double r = 0.024 * sw;
            screen.cutout = circle(cx, sy + 0.04 * sw, r);
            body += filled(screen.cutout, "#000");
            body += lens(cx, sy + 0.04 * sw, r * 0.7);
            break;
        }
    }
    // The notch has drawn its own slit inside the cutout. For the others a default bezel puts the
    // slit at 29.5 to 35.5, between the band ending at 22 and the screen starting at 52.
    if (model.camera != Camera::Notch) {
        // The earpiece slit sits in the thin bezel above the screen.
        body += filled(roundedRect(cx - 0.07 * w, shell.band + (inset - shell.band) * 0.25,
                                   0.14 * w, 0.006 * w, 0.003 * w),
                       "#26262a");
    }
    // The screen is moved from, so its shape and cutout must have been painted before this point.
    device.screens.push_back(std::move(screen));
    return device;
}

// Equal strips of 245 units above and below the screen set the height: 870 wide gives a screen
// about 1547 high and a phone about 2037 high.
Device classicPhone(const Finish& finish, const std::string& prefix) {
    const double w = 1000;
    const double band = 0.012 * w;
    const double radius = 0.135 * w;
    const double sx = 0.065 * w;
    const double sw = w - 2 * sx;
    const double sh = sw / (750.0 / 1334.0);
    const double sy = 0.245 * w;
    const double h = sh + 2 * sy;
    const double cx = w / 2;

    Device device{w, h, shellDefinitions(finish, prefix), {}, roundedRect(0, 0, w, h, radius), {}};
    const double key = 0.018 * w;
    std::string& body = device.body;
    body += button(-key * 0.55, 0.15 * h, key, 0.04 * h, prefix);
    body += button(-key * 0.55, 0.23 * h, key, 0.075 * h, prefix);
    body += button(-key * 0.55, 0.33 * h, key, 0.075 * h, prefix);
    body += button(w - key * 0.45, 0.23 * h, key, 0.075 * h, prefix);
    body += shellBody({w, h, radius, band}, finish.glass, prefix);

    DeviceScreen screen{sx, sy, sw, sh, roundedRect(sx, sy, sw, sh, 0), {}};
    body += filled(screen.shape, "#000");
    // Derived from the glass, so that the details follow a white front as well as a black one.
    const std::string darker = mix(finish.glass, "#000000", 0.55);
    // The middle of the strip below the screen. The ring has radius 74 and a stroke of 8, so its
    // outer edge at 78 meets the edge of the disc beneath it.
    const double homeY = sy + sh + (h - sy - sh) / 2;
    body += filled(circle(cx, homeY, 0.078 * w), shade(finish.glass, -0.04));
    body += cat("<path d='", circle(cx, homeY, 0.074 * w), "' fill='none' stroke='",
                shade(finish.body, -0.15), "' stroke-width='", 0.008 * w, "'/>");
    body += filled(roundedRect(cx - 0.065 * w, sy / 2 - 0.007 * w, 0.13 * w, 0.014 * w, 0.007 * w),
                   darker);
    body += lens(cx - 0.14 * w, sy / 2, 0.017 * w);
    body += filled(circle(cx, sy * 0.3, 0.006 * w), darker);
    device.screens.push_back(std::move(screen));
    return device;
}

// Like `modernPhone`, works from the width to the screen and from there to the height: by default
// the inset is 70.4, the screen 1459.2 by 1945.6 and the body 2086.4 high.
Device tablet(const TabletModel& model, const Finish& finish, const std::string& prefix) {
    const double w = 1600;
    const double band = 0.008 * w;
    const double inset = band + model.bezel * w;
    const double sw = w - 2 * inset;
    const double sh = sw / model.aspect;
    const double h = sh + 2 * inset;
    const double radius = model.cornerRadius * w;

    Device device{w, h, shellDefinitions(finish, prefix), {}, roundedRect(0, 0, w, h, radius), {}};
    const double key = 0.012 * w;
    std::string& body = device.body;
    // This key lies along the top edge, so its thickness and overhang are vertical; the two after
    // it stick out on the right.
    body += button(w * 0.76, -key * 0.55, 0.07 * w, key, prefix);
    body += button(w - key * 0.45, 0.07 * h, key, 0.05 * h, prefix);
    body += button(w - key * 0.45, 0.13 * h, key, 0.05 * h, prefix);
    body += shellBody({w, h, radius, band}, finish.glass, prefix);

    DeviceScreen screen{
        inset, inset, sw, sh, roundedRect(inset, inset, sw, sh, std::max(radius - inset, 0.02 * w)),
        {}};
    body += filled(screen.shape, "#000");
    // Halfway between the inner edge of the band and the screen: (12.8 + 70.4) / 2 = 41.6 with the
    // default bezel.
    body += lens(w / 2, inset / 2 + band / 2, 0.008 * w);
    device.screens.push_back(std::move(screen));
    return device;
}

Device laptop(const Finish& finish, const std::string& prefix) {
    const double lid = 2400;
    const double edge = 0.005 * lid;
    const double side = 0.016 * lid;
    const double top = 0.022 * lid;
    const double chin = 0.028 * lid;
    // The lid's offset on each side. It must stay half of what `w` adds to the lid: 84 + 2400 + 84
    // = 2568, which is 1.07 times 2400. Changing one alone would push the lid off centre.
    const double ox = 0.035 * lid;
    const double sw = lid - 2 * (edge + side);
    const double sh = sw / (2560.0 / 1664.0);
    const double sx = ox + edge + side;
    const double sy = edge + top;
    const double lidH = sy + sh + chin + edge;
    const double w = lid * 1.07;
    const double baseTop = lidH + 0.004 * lid;
    const double baseH = 0.022 * lid;
    const double h = baseTop + baseH;
    const double cx = w / 2;
    const double topRadius = 0.026 * lid;
    const double bottomRadius = 0.006 * lid;

    const std::string lidOutline = roundedRect(ox, 0, lid, lidH, topRadius, bottomRadius);
    // Runs clockwise from the left side. The upper corners are tight, while the lower ones sweep
    // in over 96 units, so the base seems to taper towards its bottom edge.
    const std::string base =
        cat("M0,", baseTop + baseH * 0.25, " Q0,", baseTop, " ", 0.01 * lid, ",", baseTop, " H",
            w - 0.01 * lid, " Q", w, ",", baseTop, " ", w, ",", baseTop + baseH * 0.25, " V",
            baseTop + baseH * 0.6, " Q", w, ",", h, " ", w - 0.04 * lid, ",", h, " H", 0.04 * lid,
            " Q0,", h, " 0,", baseTop + baseH * 0.6, " Z");
    Device device{w,
                  h,
                  {metal(prefix + "band", finish.body), lighting(prefix + "light"),
                   gradient(prefix + "base", true,
                            {{0.0, shade(finish.body, 0.55)},
                             {0.3, shade(finish.body, 0.15)},
                             {0.7, std::string(finish.body)},
                             {1.0, shade(finish.body, -0.4)}}),
                   gradient(prefix + "hinge", true, {{0.0, "#121214"}, {1.0, "#3a3a3e"}})},
                  {},
                  lidOutline + " " + base,
                  {}};
    std::string& body = device.body;
    // Fills the gap of 9.6 units between lid and base and reaches 4 units into both. Painted
    // first, so they cover the overlap and no seam can show through.
    body += filled(roundedRect(ox + 0.05 * lid, lidH - 4, lid * 0.9, baseTop - lidH + 8, 0),
                   url(prefix, "hinge"));
    body += filled(lidOutline, url(prefix, "band"));
    body += filled(roundedRect(ox + edge, edge, lid - 2 * edge, lidH - 2 * edge, topRadius - edge,
                               bottomRadius),
                   "#0c0c0e");
    body += filled(base, url(prefix, "base"));
    // A quadratic curve comes halfway to its control point, so the groove is 0.3 of the base
    // height deep, about 16 units, not 0.6.
    body += filled(cat("M", cx - 0.06 * lid, ",", baseTop, " Q", cx, ",", baseTop + baseH * 0.6,
                       " ", cx + 0.06 * lid, ",", baseTop, " Z"),
                   shade(finish.body, -0.3), " opacity='0.8'");

    // The notch rectangle begins 2 units above the screen and is 2 units taller, so its visible
    // height stays `nh`. Only its lower corners are rounded.
    const double nw = 0.075 * lid;
    const double nh = 0.0125 * lid;
    DeviceScreen screen{sx,
                        sy,
                        sw,
                        sh,
                        roundedRect(sx, sy, sw, sh, 0.012 * lid, 0),
                        roundedRect(cx - nw / 2, sy - 2, nw, nh + 2, 0, nh * 0.35)};
    body += filled(screen.shape, "#000");
    body += filled(screen.cutout, "#000");
    body += lens(cx, sy + nh * 0.45, nh * 0.22);
    device.screens.push_back(std::move(screen));
    return device;
}

Device desktop(const Finish& finish, const std::string& prefix) {
    const double w = 2600;
    const double bezel = 0.021 * w;
    const double sw = w - 2 * bezel;
    // Evaluated from the left in floating point; `9 / 16` on its own would be integer division and
    // give 0.
    const double sh = sw * 9 / 16;
    const double front = bezel + sh + bezel;
    const double bodyH = front + 0.095 * w;
    const double radius = 0.012 * w;
    const double standW = 0.27 * w;
    // The stand begins 26 units above the lower edge of the body, which is painted later and hides
    // the joint.
    const double standTop = bodyH - 0.01 * w;
    const double standH = 0.19 * w;
    const double footH = 0.012 * w;
    const double h = standTop + standH + footH;
    const double cx = w / 2;

    const std::string outline = roundedRect(0, 0, w, bodyH, radius);
    const std::string stand = roundedRect(cx - standW / 2, standTop, standW, standH, 0);
    // The foot overlaps the stand by a fifth of `footH` and is taller by the same share, so its
    // lower edge falls exactly on `h`.
    const std::string foot = roundedRect(cx - standW * 0.53, standTop + standH - footH * 0.2,
                                         standW * 1.06, footH * 1.2, footH * 0.6);
    Device device{w,
                  h,
                  {metal(prefix + "band", shade(finish.body, -0.08)), lighting(prefix + "light"),
                   gradient(prefix + "chin", true,
                            {{0.0, shade(finish.body, 0.2)}, {1.0, shade(finish.body, -0.06)}}),
                   gradient(prefix + "front", true, {{0.0, "#fbfbfa"}, {1.0, "#ecebe8"}})},
                  {},
                  outline + " " + stand + " " + foot,
                  {}};
    std::string& body = device.body;
    // Back to front: stand and foot, then the whole body in the chin's paint, then the front over
    // its upper part. What remains uncovered, 247 units at the bottom, is the chin.
    body += filled(stand, url(prefix, "band"));
    body += filled(stand, url(prefix, "light"));
    body += filled(foot, shade(finish.body, -0.22));
    body += filled(outline, url(prefix, "chin"));
    body += filled(roundedRect(0, 0, w, front, radius, 0), url(prefix, "front"));
    // Stroked after both fills, which would otherwise hide the inner half of the line.
    body += cat("<path d='", outline, "' fill='none' stroke='", shade(finish.body, -0.25),
                "' stroke-width='4'/>");
    body += filled(roundedRect(0, front - 1, w, 3, 0), shade(finish.body, -0.12));

    DeviceScreen screen{bezel, bezel, sw, sh, roundedRect(bezel, bezel, sw, sh, 0), {}};
    body += filled(screen.shape, "#000");
    body += filled(circle(cx, bezel / 2, 0.0035 * w), "#2a2a2e");
    device.screens.push_back(std::move(screen));
    return device;
}

Device watch(const Finish& finish, std::string_view band, const std::string& prefix) {
    const double caseW = 800;
    const double caseH = 950;
    // Room beside the case for the parts that stick out: the crown ends at 958 of 960 units and
    // the action button starts at 56.
    const double x0 = 80;
    const double w = caseW + 2 * x0;
    const double caseY = 520;
    const double bandW = 0.74 * caseW;
    const double bandX = x0 + (caseW - bandW) / 2;
    // Both strap pieces run 80 units under the case. Its corners are rounded, so a strap ending at
    // the case edge would leave gaps there.
    const double lowerBand = caseY + caseH - 80;
    const double h = lowerBand + 640;
    const double caseRadius = 0.25 * caseW;

    const std::string upper = roundedRect(bandX, 0, bandW, caseY + 80, bandW * 0.18, 0);
    const std::string lower = roundedRect(bandX, lowerBand, bandW, h - lowerBand, 0, bandW * 0.18);
    const std::string outline = roundedRect(x0, caseY, caseW, caseH, caseRadius);
    const std::string guard =
        roundedRect(x0 + caseW - 40, caseY + 0.27 * caseH, 86, 0.38 * caseH, 36);
    const std::string crown =
        roundedRect(x0 + caseW + 28, caseY + 0.33 * caseH, 50, 0.17 * caseH, 12);
    const std::string action = roundedRect(x0 - 24, caseY + 0.27 * caseH, 44, 0.16 * caseH, 18);
    Device device{w,
                  h,
                  {metal(prefix + "band", finish.body), lighting(prefix + "light"),
                   gradient(prefix + "strap", false,
                            {{0.0, shade(band, -0.35)},
                             {0.1, std::string(band)},
                             {0.9, std::string(band)},
                             {1.0, shade(band, -0.35)}})},
                  {},
                  cat(upper, " ", lower, " ", outline, " ", guard, " ", crown, " ", action),
                  {}};
    std::string& body = device.body;
    // The woven strap: rows of darker threads across it.
    for (const auto& strap : {upper, lower}) {
        body += filled(strap, url(prefix, "strap"));
    }
    // The rows run the whole length without skipping the case, which is painted later over those
    // in the middle. Starting and stopping 118.4 units from the ends keeps them off the rounded
    // strap corners.
    for (double y = bandW * 0.2; y < h - bandW * 0.2; y += 26) {
        body += filled(roundedRect(bandX + 6, y, bandW - 12, 5, 2.5), shade(band, -0.25),
                       " opacity='0.55'");
    }
    body +=
        filled(roundedRect(bandX + bandW * 0.2, h - 230, bandW * 0.6, 46, 20), url(prefix, "band"));
    // Laid over the threads and the metal piece, so the shading covers them together with the
    // strap.
    body += filled(upper, url(prefix, "light"));
    body += filled(lower, url(prefix, "light"));
    // These side parts come before the case, which hides their inner edges: 24 units of the action
    // button and 46 of the guard stay visible. The crown overlaps the outer edge of the guard, so
    // it follows it.
    body += filled(action, "#ff6a14");
    body += filled(guard, url(prefix, "band"));
    body += filled(crown, url(prefix, "band"));
    // Ridges from 843 up to 985.5 in steps of 14, eleven in all, within the crown's own span of
    // 833.5 to 995.
    for (double y = caseY + 0.34 * caseH; y < caseY + 0.49 * caseH; y += 14) {
        body += filled(roundedRect(x0 + caseW + 34, y, 44, 4, 2), shade(finish.body, -0.35));
    }
    body += filled(outline, url(prefix, "band"));
    body += filled(outline, url(prefix, "light"));
    // Two nested faces, inset by 24 and 40 with radii reduced to match, leave a lighter ring 16
    // units wide inside the metal edge.
    body += filled(roundedRect(x0 + 24, caseY + 24, caseW - 48, caseH - 48, caseRadius - 24),
                   shade(finish.body, 0.25));
    body += filled(roundedRect(x0 + 40, caseY + 40, caseW - 80, caseH - 80, caseRadius - 40),
                   "#070707");

    // A margin of 70 at the sides gives a screen 660 wide and about 808 high. Centring it leaves
    // about 71 above and below, so the border looks even all round.
    const double sw = caseW - 140;
    const double sh = sw / (410.0 / 502.0);
    const double sx = x0 + 70;
    const double sy = caseY + (caseH - sh) / 2;
    DeviceScreen screen{sx, sy, sw, sh, roundedRect(sx, sy, sw, sh, 0.17 * sw), {}};
    body += filled(screen.shape, "#000");
    device.screens.push_back(std::move(screen));
    return device;
}

}  // namespace corvisto::art
