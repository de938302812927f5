// A scene under construction: its frame, mask, shadow and glare pictures, drawn side by side
// from the same device outlines so that screen holes, mask and corner points always agree.
#pragma once

#include <array>
#include <string>
#include <vector>
#include <vips/vips8>

#include "Svg.h"

namespace corvisto::art {

/// One screen of a device, in the device's own units (origin at the top-left of its body).
struct DeviceScreen {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    /// Path data of the lit area, rounded corners included.
    std::string shape;
    /// Path data of what covers part of the lit area (a notch, a camera island); may be empty.
    std::string cutout;
};

/// A device drawn in its own units. Its body may reach outside (0, 0, width, height) by its
/// buttons; the box is what placement centres.
struct Device {
    double width = 0;
    double height = 0;
    /// Gradients and filters its body refers to; ids carry the prefix it was drawn with.
    std::vector<std::string> definitions;
    /// SVG elements of the device as the frame shows it, screens painted black.
    std::string body;
    /// Path data of its outline.
    std::string silhouette;
    std::vector<DeviceScreen> screens;
};

/// Where a device stands in its scene: the point its centre lands on, its size factor and
/// its turn in degrees (clockwise).
struct Placement {
    double centreX = 0;
    double centreY = 0;
    double scale = 1;
    double degrees = 0;
};

/// The corners of one screen in scene pixels, as the picture's corners land on them.
struct Quad {
    Point tl;
    Point tr;
    Point br;
    Point bl;
};

/// How a device casts its shadow.
enum class Pose {
    /// Upright, seen from the front, standing on the scene's ground line.
    Standing,
    /// Flat on a surface, seen from above, lit from the upper left.
    Lying,
};

/// Whether a scene has a background of its own.
enum class Backing {
    /// No background: shadow and glare are separate pictures, screens are holes in the frame.
    Transparent,
    /// A backdrop fills the frame; shadows are painted into it and screens stay black.
    Opaque,
};

/// Where the separate shadow picture of a transparent scene is meant to lie.
enum class ShadowPlace {
    /// Under the device: a soft drop shadow and a contact shadow on the ground.
    Under,
    /// Over the device: the contact shadow plus a soft shade across the body.
    Over,
};

class Scene {
public:
    Scene(int width, int height, Backing backing, ShadowPlace shadowPlace = ShadowPlace::Under);

    int width() const { return m_frame.width(); }
    int height() const { return m_frame.height(); }
    Backing backing() const { return m_backing; }

    /// An id prefix not used before in this scene, for the definitions of one device.
    std::string nextPrefix();

    /// Paints a backdrop under everything placed later (opaque scenes).
    void paint(const std::vector<std::string>& definitions, const std::string& elements);

    /// Draws a device into every picture of the scene; later devices cover earlier ones.
    void place(const Device& device, const Placement& placement, Pose pose);

    /// Screen corners, in placement order, as fractions of the scene size.
    std::vector<Quad> screenFractions() const;
    /// The lowest body edge of the standing devices, in scene pixels from the top.
    double groundLine() const { return m_groundLine; }

    /// The frame: with transparent backing the screens are cut out exactly where the mask is
    /// white, so that screens under the frame show through.
    vips::VImage frame() const;
    /// Grey: white where screens show, black elsewhere (cut-outs and covering bodies too).
    vips::VImage mask() const;
    vips::VImage shadow() const;
    vips::VImage glare() const;

private:
    void addShadow(const Device& device, const std::string& transform, const Placement& placement,
                   Pose pose, int index);
    void addGlare(const Device& device, const std::string& transform, int index);

    Backing m_backing;
    ShadowPlace m_shadowPlace;
    int m_devices = 0;
    int m_placed = 0;
    double m_groundLine = 0;
    SvgCanvas m_frame;
    SvgCanvas m_mask;
    SvgCanvas m_shadow;
    SvgCanvas m_glare;
    std::vector<Quad> m_screens;
};

}  // namespace corvisto::art
