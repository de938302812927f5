/*
 * Fits a caption into a box by trial and paints the result as a transparent picture. fitCaption
 * bisects over whole pixel sizes; each trial stacks a title and an optional subtitle into a Block,
 * which fits then judges by line counts, ink width and height. The winning Block keeps its Pango
 * layouts, so draw paints the very lines that were measured. Horizontal positions count from the
 * box's left side once layOut has added the inset, while vertical ones stay relative to each
 * layout until draw places them.
 */
#include "batch/CaptionLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Utf8.h"
#include "render/Raster.h"

namespace corvisto::batch {
namespace {

// Gives up one reference instead of destroying the object. A layout holds its own reference to its
// context, so the two may be released in either order.
struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
struct FontDescriptionRelease {
    void operator()(PangoFontDescription* description) const {
        pango_font_description_free(description);
    }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoRelease {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

using ContextPtr = std::unique_ptr<PangoContext, GObjectRelease>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectRelease>;

/// Space between the title and the subtitle, in title ems.
constexpr double kSubtitleGap = 0.25;

/// Lines are laid out this far inside the box's sides, in ems, so that glyphs whose ink reaches
/// past their advance (the last letter of a right-aligned Arabic line, italics) stay inside.
constexpr double kSideInset = 0.08;

// Rounded up to a whole pixel, so even small text gets at least one: size 40 gives 3.2, hence 4.
// Title and subtitle each use their own size, so their insets can differ.
double sideInset(double size) {
    return std::ceil(kSideInset * size);
}

/// A Pango context for one caption: the thread's own font map (Pango gives each thread one),
/// unhinted outlines so that the size measured is the size drawn, the language and the base
/// direction of the caption.
ContextPtr makeContext(const CaptionRequest& request) {
    ContextPtr context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    // Pango copies the options into the context, so this object may be freed when the function
    // returns.
    std::unique_ptr<cairo_font_options_t, void (*)(cairo_font_options_t*)> options(
        cairo_font_options_create(), &cairo_font_options_destroy);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options.get());
    pango_context_set_language(context.get(), pango_language_from_string(request.language.c_str()));
    pango_context_set_base_dir(context.get(), request.direction == TextDirection::RightToLeft
                                                  ? PANGO_DIRECTION_RTL
                                                  : PANGO_DIRECTION_LTR);
    return context;
}

// Pango's left and right are physical sides, so Start and End are swapped for right-to-left text:
// Start in Arabic becomes right. Center is the same in both directions.
PangoAlignment alignmentOf(CaptionAlignment alignment, TextDirection direction) {
    const bool rightToLeft = direction == TextDirection::RightToLeft;
    switch (alignment) {
        case CaptionAlignment::Start:
            return rightToLeft ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
        case CaptionAlignment::End:
            return rightToLeft ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
        case CaptionAlignment::Center:
            break;
    }
    return PANGO_ALIGN_CENTER;
}

/// One paragraph laid out, with the rectangle its lines and ink take (pixels, relative to the
/// layout's origin).
struct Paragraph {
    // Kept after measuring because draw paints this same layout.
    LayoutPtr layout;
    int lines = 0;
    // Not part of the fit test; fitCaption checks it once a size has been chosen.
    int unknownGlyphs = 0;
    // Logical and ink rectangles together: accents or tails that leave the line box still count
    // towards the height.
    RectD bounds;
    RectD ink;
    /// Where the layout's left side is drawn in the box.
    double inset = 0;
};

RectD rectOf(const PangoRectangle& r) {
    return {double(r.x), double(r.y), double(r.width), double(r.height)};
}

// An empty rectangle adds nothing; otherwise blank text at the origin would stretch the result to
// reach it. For example x 10 to 30 united with x 25 to 35 gives x 10, width 25.
RectD unite(const RectD& a, const RectD& b) {
    if (a.width <= 0 || a.height <= 0) {
        return b;
    }
    if (b.width <= 0 || b.height <= 0) {
        return a;
    }
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left,
            std::max(a.y + a.height, b.y + b.height) - top};
}

Paragraph layOut(PangoContext* context, const std::string& text, const CaptionRequest& request,
                 double size, PangoWeight weight) {
    LayoutPtr layout(pango_layout_new(context));
    // Plain text, never markup: a caption is shown as written.
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    // Keeps Pango from taking the direction from the text itself: an Arabic caption that begins
    // with a Latin word still runs right to left, and the alignment chosen below is not flipped.
    pango_layout_set_auto_dir(layout.get(), FALSE);
    pango_layout_set_alignment(layout.get(),
                               alignmentOf(request.style.alignment, request.direction));
    const double inset = sideInset(size);
    // The inset is taken off both sides and the rest converted to Pango units, 1024 to the pixel:
    // a box of 400 at size 40 leaves 392 pixels, or 401408 units.
    pango_layout_set_width(layout.get(),
                           static_cast<int>((request.boxWidth - 2 * inset) * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    const std::unique_ptr<PangoFontDescription, FontDescriptionRelease> font(
        pango_font_description_new());
    pango_font_description_set_family(
        font.get(), request.fontFamily.empty() ? "sans-serif" : request.fontFamily.c_str());
    pango_font_description_set_weight(font.get(), weight);
    // An absolute size is in device units, so `size` means pixels per em whatever resolution the
    // font map assumes.
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    PangoRectangle ink{};
    PangoRectangle logical{};
    // Both rectangles come back rounded outward to whole pixels, so a fit judged on them does not
    // miss a partly covered edge pixel.
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    Paragraph paragraph;
    paragraph.lines = pango_layout_get_line_count(layout.get());
    paragraph.unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout.get());
    // From here on, rectangles are relative to the box's left side.
    paragraph.ink = rectOf(ink);
    paragraph.ink.x += inset;
    // United before the inset is added, since both Pango rectangles are still relative to the
    // layout here.
    paragraph.bounds = unite(rectOf(logical), rectOf(ink));
    paragraph.bounds.x += inset;
    paragraph.inset = inset;
    paragraph.layout = std::move(layout);
    return paragraph;
}

/// The title and subtitle at one size, stacked.
struct Block {
    Paragraph title;
    std::optional<Paragraph> subtitle;
    /// The subtitle's top, below the title's.
    double subtitleTop = 0;
    double height = 0;
};

// Heights add up from the top: at size 40 a title 50 high puts the subtitle at 50 + 10 = 60, and a
// subtitle 30 high makes the block 90. An empty subtitle leaves out the gap too.
Block layOutBlock(PangoContext* context, const CaptionRequest& request, const std::string& title,
                  const std::string& subtitle, double size) {
    Block block{layOut(context, title, request, size, PANGO_WEIGHT_BOLD), std::nullopt, 0, 0};
    block.height = block.title.bounds.height;
    if (!subtitle.empty()) {
        block.subtitle = layOut(context, subtitle, request, size * request.style.subtitleScale,
                                PANGO_WEIGHT_NORMAL);
        block.subtitleTop = block.height + kSubtitleGap * size;
        block.height = block.subtitleTop + block.subtitle->bounds.height;
    }
    return block;
}

// Tests the ink, not the wrap width, because glyphs can reach past their advance. In a box of 400,
// ink from 4 with width 397 ends at 401 and is refused. Text without ink, such as spaces, passes.
bool insideWidth(const Paragraph& paragraph, int width) {
    return paragraph.ink.width <= 0 ||
           (paragraph.ink.x >= 0 && paragraph.ink.x + paragraph.ink.width <= width);
}

// Each limit gets harder to meet as the size grows, which the bisection in fitCaption relies on; a
// new condition here must behave the same way.
bool fits(const Block& block, const CaptionRequest& request) {
    return block.title.lines <= request.style.maxLines &&
           insideWidth(block.title, request.boxWidth) &&
           (!block.subtitle || (block.subtitle->lines <= request.style.subtitleLines &&
                                insideWidth(*block.subtitle, request.boxWidth))) &&
           block.height <= request.boxHeight;
}

/// Straight RGBA bytes of a Cairo ARGB32 surface (native-endian, premultiplied).
std::vector<std::uint8_t> straightRgba(cairo_surface_t* surface, int width, int height) {
    // Completes pending drawing before the pixels are read directly from memory.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    auto* out = rgba.data();
    for (int row = 0; row < height; ++row) {
        // Rows are stepped by the stride in bytes, which Cairo may pad beyond four bytes per
        // pixel.
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(
            data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int column = 0; column < width; ++column, out += 4) {
            const std::uint32_t pixel = pixels[column];
            const std::uint32_t alpha = pixel >> 24;
            // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64 gives
            // (16320 + 64) / 128 = 128. Zero alpha is handled apart to avoid dividing by zero, and
            // the cap keeps the result within a byte.
            const auto straight = [alpha](std::uint32_t premultiplied) {
                return static_cast<std::uint8_t>(
                    alpha == 0
                        ? 0
                        : std::min<std::uint32_t>(255, (premultiplied * 255 + alpha / 2) / alpha));
            };
            // Channels are shifted out of the whole word, so the output order is red, green, blue,
            // alpha on either byte order.
            out[0] = straight((pixel >> 16) & 0xFF);
            out[1] = straight((pixel >> 8) & 0xFF);
            out[2] = straight(pixel & 0xFF);
            out[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return rgba;
}

void setColor(cairo_t* cairo, const Rgba& color) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
}

/// Draws the block centred in the box's height; returns the image and the ink's place.
std::optional<FittedCaption> draw(const Block& block, const CaptionRequest& request) {
    const std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, request.boxWidth, request.boxHeight));
    // Cairo reports a failed creation through the surface's status, not a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    const std::unique_ptr<cairo_t, CairoRelease> cairo(cairo_create(surface.get()));
    // A whole pixel, so the glyphs are not shifted by half a pixel from where they were measured:
    // 200 - 91 leaves 54.5, hence 54. A block that passed fits never makes this negative.
    const double top = std::floor((request.boxHeight - block.height) / 2);
    // `y` is where the top of the bounds must land, not the layout's origin. With bounds starting
    // at -3 and y 55, the origin goes to 58. The returned ink moves by the same amount, giving its
    // place in the box.
    const auto show = [&](const Paragraph& paragraph, double y, const Rgba& color) {
        setColor(cairo.get(), color);
        cairo_move_to(cairo.get(), paragraph.inset, y - paragraph.bounds.y);
        pango_cairo_show_layout(cairo.get(), paragraph.layout.get());
        RectD ink = paragraph.ink;
        ink.y += y - paragraph.bounds.y;
        return ink;
    };
    FittedCaption fitted;
    fitted.ink = show(block.title, top, request.style.color);
    fitted.titleLines = block.title.lines;
    if (block.subtitle) {
        fitted.ink = unite(fitted.ink, show(*block.subtitle, top + block.subtitleTop,
                                            request.style.subtitleColor));
        fitted.subtitleLines = block.subtitle->lines;
    }
    // Reads the surface's pixels, so both paragraphs must have been shown by now.
    const auto raster =
        Raster::fromRgba8(request.boxWidth, request.boxHeight,
                          straightRgba(surface.get(), request.boxWidth, request.boxHeight));
    const auto image = raster ? imageFromRaster(*raster) : std::nullopt;
    if (!image) {
        return std::nullopt;
    }
    fitted.image = *image;
    return fitted;
}

}  // namespace

Result<FittedCaption> fitCaption(const CaptionRequest& request) {
    // The negated comparison also refuses a smallest size that is not a number.
    if (request.boxWidth < 1 || request.boxHeight < 1 || !(request.smallestSize >= 1) ||
        request.largestSize < request.smallestSize) {
        return fail(ErrorKind::InvalidInput, kCaptionDomain, kCaptionTooLongCode,
                    "the caption has no room");
    }
    const std::string title = toValidUtf8(request.text.title);
    // With no subtitle lines allowed the subtitle is dropped here, so it neither takes room nor
    // makes the caption fail.
    const std::string subtitle =
        request.style.subtitleLines > 0 ? toValidUtf8(request.text.subtitle) : std::string();
    const ContextPtr context = makeContext(request);
    // The largest whole size that fits: fitting shrinks as the size grows, so bisect.
    int low = static_cast<int>(std::ceil(request.smallestSize));
    // Never below `low`, so at least one size is tried: 20.2 to 20.8 holds no whole number and
    // tries 21.
    int high = std::max(low, static_cast<int>(std::floor(request.largestSize)));
    std::optional<Block> best;
    int bestSize = 0;
    // A success moves the search up and a failure moves it down, so `best` ends as the largest
    // size that fitted. Sizes 20 to 40 need at most five layouts, starting with 30.
    while (low <= high) {
        const int size = low + (high - low) / 2;
        Block block = layOutBlock(context.get(), request, title, subtitle, size);
        if (fits(block, request)) {
            best = std::move(block);
            bestSize = size;
            low = size + 1;
        } else {
            high = size - 1;
        }
    }
    if (!best) {
        // Failed trials are not kept, so the smallest size is laid out once more to report its
        // line counts.
        const Block smallest =
            layOutBlock(context.get(), request, title, subtitle, std::ceil(request.smallestSize));
        return fail(
            ErrorKind::InvalidInput, kCaptionDomain, kCaptionTooLongCode,
            "does not fit " + std::to_string(request.style.maxLines) +
                " lines at the smallest size (" +
                std::to_string(static_cast<int>(std::ceil(request.smallestSize))) +
                " px): it takes " + std::to_string(smallest.title.lines) + " lines" +
                (smallest.subtitle ? " and its subtitle " + std::to_string(smallest.subtitle->lines)
                                   : std::string()) +
                "; shorten it, or lower minSize or raise maxLines");
    }
    // Checked after fitting, so a caption that is both too long and short of glyphs is reported as
    // too long.
    const int unknown =
        best->title.unknownGlyphs + (best->subtitle ? best->subtitle->unknownGlyphs : 0);
    if (unknown > 0) {
        return fail(ErrorKind::InvalidInput, kCaptionDomain, kMissingGlyphsCode,
                    std::to_string(unknown) +
                        " characters have no glyph in any installed font (for emoji install a "
                        "colour emoji font such as fonts-noto-color-emoji)");
    }
    auto fitted = draw(*best, request);
    if (!fitted) {
        return fail(ErrorKind::InvalidInput, kCaptionDomain, kCaptionTooLongCode,
                    "the caption could not be drawn");
    }
    // draw does not know the size it was given, so it is filled in here.
    fitted->size = bestSize;
    return *fitted;
}

}  // namespace corvisto::batch
