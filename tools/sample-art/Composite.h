// A quick stand-in for the product's renderer: puts pictures into a scene's screens, so that
// thumbnails can be made and holes, mask and corners checked by eye.
#pragma once

#include <optional>
#include <vector>
#include <vips/vips8>

#include "Scene.h"

namespace corvisto::art {

/// The pictures of one scene, as the catalogue stacks them.
struct Stack {
    vips::VImage frame;
    vips::VImage mask;
    /// Absent when the scene has no separate shadow or glare.
    std::optional<vips::VImage> shadow;
    std::optional<vips::VImage> glare;
    bool shadowOverFrame = false;
    bool screensOverFrame = false;
};

/// One picture per screen, cut to the screen's proportions, mapped onto its corners (given as
/// fractions) and clipped by the mask, then stacked with frame, shadow and glare. Screens are
/// painted in the order given, later ones on top.
vips::VImage compose(const Stack& stack, const std::vector<Quad>& screens,
                     const std::vector<vips::VImage>& pictures);

/// A small preview: transparent scenes trimmed to their content and centred on a square,
/// opaque ones scaled to `side` pixels on their longer side.
vips::VImage thumbnail(const vips::VImage& composed, bool transparent, int side);

}  // namespace corvisto::art
