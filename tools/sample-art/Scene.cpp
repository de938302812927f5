// Scenes: each device is drawn once per picture from the same outlines and transform.
#include "Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvisto::art {

namespace {

// Maps device units to scene pixels the way the SVG transform of the placement does.
class Transform {
public:
    // Keeps references, so device and placement must outlive the transform; place() uses it as a
    // local for that reason.
    Transform(const Device& device, const Placement& placement)
        : m_device(device), m_placement(placement) {}

    // SVG applies the list from right to left: move the device's centre to the origin, scale,
    // rotate, then move to the placement's centre.
    std::string svg() const {
        return cat("translate(", m_placement.centreX, " ", m_placement.centreY, ") rotate(",
                   m_placement.degrees, ") scale(", m_placement.scale, ") translate(",
                   -m_device.width / 2, " ", -m_device.height / 2, ")");
    }

    // Must repeat svg() step by step, or the reported corners drift off the drawn screens. For a
    // 1000 by 2000 device at scale 0.5, turned 90 degrees about (800, 600), the corner (0, 0)
    // becomes (-250, -500) and lands at (1300, 350).
    Point apply(Point local) const {
        const double angle = m_placement.degrees * std::numbers::pi / 180;
        const double x = (local.x - m_device.width / 2) * m_placement.scale;
        const double y = (local.y - m_device.height / 2) * m_placement.scale;
        return {m_placement.centreX + x * std::cos(angle) - y * std::sin(angle),
                m_placement.centreY + x * std::sin(angle) + y * std::cos(angle)};
    }

private:
    const Device& m_device;
    const Placement& m_placement;
};

std::string group(const std::string& transform, const std::string& content) {
    return cat("<g transform='", transform, "'>", content, "</g>");
}

}  // namespace

Scene::Scene(int width, int height, Backing backing, ShadowPlace shadowPlace)
    : m_backing(backing)
    , m_shadowPlace(shadowPlace)
    , m_frame(width, height)
    , m_mask(width, height)
    , m_shadow(width, height)
    , m_glare(width, height) {
    // The mask starts black all over; place() then whitens the screens.
    m_mask.add(cat("<rect width='", width, "' height='", height, "' fill='#000'/>"));
}

// Returns "d0-", "d1-" and so on, a new prefix per call, so that ids of devices sharing one frame
// SVG do not clash.
std::string Scene::nextPrefix() {
    return cat("d", m_devices++, "-");
}

void Scene::paint(const std::vector<std::string>& definitions, const std::string& elements) {
    for (const auto& definition : definitions) {
        m_frame.define(definition);
    }
    m_frame.add(elements);
}

// The shadow goes in before the body, so on an opaque canvas it falls on the backdrop and on
// earlier devices but not on its own. Later devices cover earlier ones.
void Scene::place(const Device& device, const Placement& placement, Pose pose) {
    const Transform transform(device, placement);
    const std::string svg = transform.svg();
    const int index = m_placed++;
    addShadow(device, svg, placement, pose, index);
    for (const auto& definition : device.definitions) {
        m_frame.define(definition);
    }
    m_frame.add(group(svg, device.body));

    // Order matters: the black silhouette hides screens of earlier devices that this one covers,
    // white opens its own screens, and black closes their cutouts again.
    std::string mask = cat("<path d='", device.silhouette, "' fill='#000'/>");
    for (const auto& screen : device.screens) {
        mask += cat("<path d='", screen.shape, "' fill='#fff'/>");
        if (!screen.cutout.empty()) {
            mask += cat("<path d='", screen.cutout, "' fill='#000'/>");
        }
        // A picture stays upright when its device is turned by quarter turns (a landscape
        // tablet), and turns with it otherwise (a phone lying askew on a desk).
        const std::array<Point, 4> corners{
            transform.apply({screen.x, screen.y}),
            transform.apply({screen.x + screen.width, screen.y}),
            transform.apply({screen.x + screen.width, screen.y + screen.height}),
            transform.apply({screen.x, screen.y + screen.height})};
        // Rounds to the nearest quarter turn: 86 degrees gives 1, -14 gives 0.
        const auto quarter = static_cast<int>(std::lround(placement.degrees / 90));
        const auto corner = [&](int i) {
            // After one quarter turn clockwise the device's bottom left is the picture's top left:
            // i = 0 gives -1, which the added 4 turns into index 3. Without it, % would leave a
            // negative index.
            return corners[static_cast<std::size_t>(((i - quarter) % 4 + 4) % 4)];
        };
        m_screens.push_back({corner(0), corner(1), corner(2), corner(3)});
    }
    m_mask.add(group(svg, mask));

    // Keeps the lowest bottom corner of the standing devices, as y grows downwards. Lying devices
    // do not touch it.
    if (pose == Pose::Standing) {
        for (const Point local : {Point{0, device.height}, Point{device.width, device.height}}) {
            m_groundLine = std::max(m_groundLine, transform.apply(local).y);
        }
    }
    if (m_backing == Backing::Transparent) {
        addGlare(device, svg, index);
    }
}

void Scene::addShadow(const Device& device, const std::string& transform,
                      const Placement& placement, Pose pose, int index) {
    // An opaque scene has its shadows in the frame itself; a transparent one collects them on a
    // canvas of their own.
    SvgCanvas& canvas = m_backing == Backing::Opaque ? m_frame : m_shadow;
    const std::string id = cat("s", index, "-");
    const double unit = device.width;
    if (pose == Pose::Lying) {
        // The light is fixed in the scene, so the offset is applied outside the device's turn.
        canvas.define(blurFilter(id + "wide", unit * 0.035));
        canvas.define(blurFilter(id + "near", unit * 0.006));
        // Offsets outside the device's group are in scene pixels, hence the scale, while the blurs
        // inside it are in device units. A 1000 wide device at scale 0.6 has a reach of 600, so
        // its wide shadow moves 18 right and 30 down.
        const double reach = unit * placement.scale;
        canvas.add(
            cat("<g transform='translate(", reach * 0.03, " ", reach * 0.05, ")'>",
                group(transform, cat("<path d='", device.silhouette,
                                     "' fill='#000' opacity='0.38' filter='url(#", id, "wide)'/>")),
                "</g>"));
        canvas.add(
            cat("<g transform='translate(", reach * 0.004, " ", reach * 0.008, ")'>",
                group(transform, cat("<path d='", device.silhouette,
                                     "' fill='#000' opacity='0.45' filter='url(#", id, "near)'/>")),
                "</g>"));
        return;
    }
    canvas.define(blurFilter(id + "wide", unit * 0.03));
    canvas.define(blurFilter(id + "near", unit * 0.012));
    // A flat ellipse centred on the bottom edge and as wide as the device; both kinds of standing
    // shadow include it.
    const std::string contact = cat("<ellipse cx='", device.width / 2, "' cy='", device.height,
                                    "' rx='", device.width * 0.5, "' ry='", unit * 0.022,
                                    "' fill='#000' opacity='0.55' filter='url(#", id, "near)'/>");
    std::string shadow = contact;
    // An opaque scene takes this branch whatever its ShadowPlace, since its shadow is drawn
    // beneath the body anyway.
    if (m_backing == Backing::Opaque || m_shadowPlace == ShadowPlace::Under) {
        shadow = cat("<path d='", device.silhouette, "' transform='translate(0 ", unit * 0.025,
                     ")' fill='#000' opacity='0.32' filter='url(#", id, "wide)'/>", contact);
    } else {
        // Over the device: a shade that deepens towards the lower right of the body.
        canvas.define(
            linearGradient(id + "shade", {0, 0}, {1, 1}, {{0.35, "#000", 0}, {1, "#000", 0.3}}));
        shadow += cat("<path d='", device.silhouette, "' fill='url(#", id, "shade)'/>");
    }
    canvas.add(group(transform, shadow));
}

void Scene::addGlare(const Device& device, const std::string& transform, int index) {
    const std::string sheen = cat("g", index, "-sheen");
    m_glare.define(linearGradient(sheen, {0, 0}, {1, 1}, {{0, "#fff", 0.2}, {1, "#fff", 0.03}}));
    for (std::size_t i = 0; i < device.screens.size(); ++i) {
        const DeviceScreen& screen = device.screens[i];
        const std::string clip = cat("g", index, "-clip", i);
        // The clip is used by a group outside the device's transform, so its path has to carry
        // that transform itself.
        m_glare.define(cat("<clipPath id='", clip, "'><path d='", screen.shape, "' transform='",
                           transform, "'/></clipPath>"));
        // A broad sheen over the upper left and a faint parallel streak below it.
        const double x = screen.x;
        const double y = screen.y;
        const double w = screen.width;
        const double h = screen.height;
        // On a 1000 by 2000 screen at the origin the sheen is the triangle (0, 0), (950, 0), (0,
        // 1160). The streak runs from y = 1320 at the left to 160 at the right, 120 high.
        const std::string light =
            cat("<path d='M", x, ",", y, " H", x + w * 0.95, " L", x, ",", y + h * 0.58,
                " Z' fill='url(#", sheen, ")'/><path d='M", x, ",", y + h * 0.66, " L", x + w * 1.0,
                ",", y + h * 0.08, " V", y + h * 0.14, " L", x, ",", y + h * 0.72,
                " Z' fill='#fff' opacity='0.035'/>");
        m_glare.add(cat("<g clip-path='url(#", clip, ")'>", group(transform, light), "</g>"));
    }
}

// Follows the order of placement, which the stacking's screen list relies on. x is divided by the
// width and y by the height: (700, 1400) on 1400 by 2800 gives (0.5, 0.5).
std::vector<Quad> Scene::screenFractions() const {
    std::vector<Quad> fractions;
    const auto fraction = [&](Point p) { return Point{p.x / width(), p.y / height()}; };
    for (const Quad& quad : m_screens) {
        fractions.push_back(
            {fraction(quad.tl), fraction(quad.tr), fraction(quad.br), fraction(quad.bl)});
    }
    return fractions;
}

vips::VImage Scene::frame() const {
    const vips::VImage frame = rasterise(m_frame);
    if (m_backing == Backing::Opaque) {
        return frame.flatten();
    }
    // White mask pixels (255) give 0 and black ones 1, so the frame's alpha vanishes inside the
    // screens and a picture below shows through. A soft edge of 128 keeps about half.
    const vips::VImage open = (255 - mask()) / 255.0;
    // Colours stay as they are and alpha alone is multiplied. The product is floating point, so it
    // is cast back to 8 bits before it rejoins the colour bands.
    return frame.extract_band(0, vips::VImage::option()->set("n", 3))
        .bandjoin((frame[3] * open).cast(VIPS_FORMAT_UCHAR))
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

vips::VImage Scene::mask() const {
    // The drawing is grey, so its first band holds the whole mask; the copy marks it as a
    // single-band greyscale picture.
    return rasterise(m_mask)[0].copy(
        vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
}

vips::VImage Scene::shadow() const {
    return rasterise(m_shadow);
}

vips::VImage Scene::glare() const {
    return rasterise(m_glare);
}

}  // namespace corvisto::art
