// Preview composition with plain libvips operations; the screens here are parallelograms, so an
// affine map places a picture exactly.
#include "Composite.h"

#include <algorithm>
#include <cmath>

namespace corvisto::art {

namespace {

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The conversion comes first, so that the 255 joined on is full opacity on the 8-bit sRGB scale.
// An image that already has alpha keeps it.
vips::VImage withAlpha(const vips::VImage& image) {
    const vips::VImage rgb = image.colourspace(VIPS_INTERPRETATION_sRGB);
    return rgb.has_alpha() ? rgb : rgb.bandjoin(255);
}

vips::VImage over(const vips::VImage& base, const vips::VImage& top) {
    return base.composite2(top, VIPS_BLEND_MODE_OVER);
}

// Cuts the centre of `picture` to the proportions of a screen `width` by `height`.
vips::VImage aspectCrop(const vips::VImage& picture, double width, double height) {
    // Just one dimension is cut. A 400 by 300 picture for a 100 by 200 screen has 1.33 against a
    // wanted 0.5, so it keeps its height and a 150 wide strip starting at x = 125.
    const double wanted = width / height;
    const double have = static_cast<double>(picture.width()) / picture.height();
    if (have > wanted) {
        const int w = static_cast<int>(std::lround(picture.height() * wanted));
        return picture.crop((picture.width() - w) / 2, 0, w, picture.height());
    }
    // Equal proportions land here too and keep the full height.
    const int h = static_cast<int>(std::lround(picture.width() / wanted));
    return picture.crop(0, (picture.height() - h) / 2, picture.width(), h);
}

// Maps the picture's corners onto the screen, one pixel beyond its edges like the renderer.
vips::VImage placeOnScreen(const vips::VImage& picture, const Quad& screen, int width, int height) {
    const auto px = [&](Point p) { return Point{p.x * width, p.y * height}; };
    Quad quad{px(screen.tl), px(screen.tr), px(screen.br), px(screen.bl)};
    const Point centre{(quad.tl.x + quad.br.x) / 2, (quad.tl.y + quad.br.y) / 2};
    // Moves the corner outwards along its diagonal: one lying (300, 400) from the centre has a
    // reach of 500 and ends at (300.9, 401.2). Opposite corners move alike, so the quad stays a
    // parallelogram. `reach` is a divisor, so a corner must not coincide with the centre.
    for (Point* corner : {&quad.tl, &quad.tr, &quad.br, &quad.bl}) {
        const double reach = distance(*corner, centre);
        corner->x = centre.x + (corner->x - centre.x) * (reach + 1.5) / reach;
        corner->y = centre.y + (corner->y - centre.y) * (reach + 1.5) / reach;
    }
    const vips::VImage cut =
        withAlpha(aspectCrop(picture, distance(quad.tl, quad.tr), distance(quad.tl, quad.bl)));
    const double w = cut.width();
    const double h = cut.height();
    // The matrix sends one picture pixel along x to 1/w of the top edge and one along y to 1/h of
    // the left edge; `br` follows from these. `oarea` makes the result canvas-sized, so the layers
    // line up without offsets.
    return cut.affine({(quad.tr.x - quad.tl.x) / w, (quad.bl.x - quad.tl.x) / h,
                       (quad.tr.y - quad.tl.y) / w, (quad.bl.y - quad.tl.y) / h},
                      vips::VImage::option()
                          ->set("odx", quad.tl.x)
                          ->set("ody", quad.tl.y)
                          ->set("oarea", std::vector<int>{0, 0, width, height}));
}

}  // namespace

vips::VImage compose(const Stack& stack, const std::vector<Quad>& screens,
                     const std::vector<vips::VImage>& pictures) {
    const int width = stack.frame.width();
    const int height = stack.frame.height();
    vips::VImage layer =
        vips::VImage::black(width, height, vips::VImage::option()->set("bands", 4))
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // Pictures repeat when there are fewer of them than screens: two pictures on three screens
    // give 0, 1, 0. With any screen to fill, `pictures` must not be empty.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        layer =
            over(layer, placeOnScreen(pictures[i % pictures.size()], screens[i], width, height));
    }
    // The mask scales the existing alpha instead of replacing it, so areas outside the screens
    // stay transparent even where the mask is white. Alpha 255 under mask 128 becomes 128.
    layer = layer.extract_band(0, vips::VImage::option()->set("n", 3))
                .bandjoin((layer[3] * (stack.mask / 255.0)).cast(VIPS_FORMAT_UCHAR))
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));

    // The renderer's order: frame and screens first, then the shadow under or over them.
    const vips::VImage frame = withAlpha(stack.frame);
    vips::VImage scene = stack.screensOverFrame ? over(frame, layer) : over(layer, frame);
    if (stack.shadow) {
        scene = stack.shadowOverFrame ? over(scene, *stack.shadow) : over(*stack.shadow, scene);
    }
    if (stack.glare) {
        scene = over(scene, *stack.glare);
    }
    // libvips evaluates lazily; this runs the pipeline once, so that trimming and cropping later
    // read finished pixels.
    return scene.cast(VIPS_FORMAT_UCHAR).copy_memory();
}

vips::VImage thumbnail(const vips::VImage& composed, bool transparent, int side) {
    if (!transparent) {
        return composed.flatten().resize(
            static_cast<double>(side) / std::max(composed.width(), composed.height()),
            vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3));
    }
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The trim looks at the alpha band only: a faint shadow edge is not content.
    left = composed[3].find_trim(
        &top, &width, &height,
        vips::VImage::option()->set("background", std::vector<double>{0})->set("threshold", 40.0));
    const vips::VImage content = composed.crop(left, top, width, height);
    // The longer side fills nine tenths of the square: for side 400, content of 1200 by 800
    // shrinks to 360 by 240.
    const double scale = side * 0.9 / std::max(width, height);
    // Resampled premultiplied, so that transparent pixels lend no colour to the edges.
    const vips::VImage small =
        content.premultiply()
            .resize(scale, vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3))
            .unpremultiply()
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    return small.gravity(VIPS_COMPASS_DIRECTION_CENTRE, side, side,
                         vips::VImage::option()->set("extend", VIPS_EXTEND_BLACK));
}

}  // namespace corvisto::art
