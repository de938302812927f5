// Trimming rasters to their non-transparent pixels.
#include <gtest/gtest.h>

#include "render/CGImageTransparencyTrimmer.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kRed;
using testing::kTransparent;
using testing::makeImage;
using testing::rasterOf;
using testing::solidImage;
using testing::valueOf;

/// A width × height picture, transparent except the inner rectangle (left, top, w, h),
/// whose pixels have the given alpha.
Image framedPicture(int width, int height, int left, int top, int w, int h, double alpha = 1) {
    return makeImage(width, height, [=](int x, int y) {
        // The right and bottom limits are exclusive: left 3 and w 14 cover columns 3 to 16.
        const bool inside = x >= left && x < left + w && y >= top && y < top + h;
        return inside ? Rgba{1, 0, 0, alpha} : kTransparent;
    });
}

TEST(TransparencyTrimmerTest, CreationReadsAlphaAndSetsRanges) {
    const Raster raster = rasterOf(framedPicture(5, 3, 1, 1, 2, 1), ComponentDepth::Eight);
    const auto trimmer = CGImageTransparencyTrimmer::make(raster, 0);
    ASSERT_TRUE(trimmer);
    EXPECT_EQ(trimmer->cgContext().size(), 15u);
    // Alpha is stored row by row, one byte per pixel, so the first visible pixel (1, 1) is at 1 ×
    // 5 + 1 = 6.
    EXPECT_EQ(trimmer->cgContext()[6], 255);
    // One zero for each pixel of a row, hence the picture's width of 5 and not its height.
    EXPECT_EQ(trimmer->zeroByteBlock(), std::vector<std::uint8_t>(5, 0));
    EXPECT_EQ(trimmer->pixelRowRange().end, 3);
    EXPECT_EQ(trimmer->pixelColumnRange().end, 5);
}

TEST(TransparencyTrimmerTest, CutsToTheVisiblePixels) {
    struct Case {
        const char* name;
        Image picture;
        std::uint8_t maximumAlpha;
        // A width of 0 marks a case where nothing visible remains and trim must return no raster.
        int width, height;
    };
    // In the last case the alpha of 10 / 255 equals the maximum of 10, so the limit itself still
    // counts as transparent.
    const Case cases[] = {
        {"three-pixel border", framedPicture(20, 12, 3, 3, 14, 6), 0, 14, 6},
        {"no border", solidImage(7, 5, kRed), 0, 7, 5},
        {"off-centre", framedPicture(20, 12, 0, 5, 4, 7), 0, 4, 7},
        {"faint pixels count as transparent", framedPicture(9, 9, 2, 2, 3, 3, 10 / 255.0), 10, 0,
         0},
    };
    for (const Case& c : cases) {
        // The maximum alpha stays on the 0 to 255 scale for both depths, so sixteen-bit rasters
        // must give the same cut.
        for (ComponentDepth depth : {ComponentDepth::Eight, ComponentDepth::Sixteen}) {
            const auto trimmer =
                CGImageTransparencyTrimmer::make(rasterOf(c.picture, depth), c.maximumAlpha);
            ASSERT_TRUE(trimmer) << c.name;
            const auto trimmed = trimmer->trim();
            if (c.width == 0) {
                EXPECT_FALSE(trimmed.has_value()) << c.name;
                continue;
            }
            ASSERT_TRUE(trimmed) << c.name;
            EXPECT_EQ(trimmed->width(), c.width) << c.name;
            EXPECT_EQ(trimmed->height(), c.height) << c.name;
            EXPECT_TRUE(colorNear(trimmed->pixel(0, 0), kRed)) << c.name;
            // Together with the first pixel, the last one shows that the cut is in the right place
            // and not merely of the right size.
            EXPECT_TRUE(colorNear(trimmed->pixel(c.width - 1, c.height - 1), kRed)) << c.name;
        }
    }
}

TEST(TransparencyTrimmerTest, TrimsAnImageToAnExtentAtTheOrigin) {
    // The picture is moved away from the origin first, so an extent that kept either the offset of
    // 100 or the frame's 4 and 6 would fail.
    const Image picture = framedPicture(30, 20, 4, 6, 10, 5).translated(100, 100);
    const Image trimmed = valueOf(Utils::trimTransparency(picture, 0));
    EXPECT_EQ(trimmed.extent(), (RectD{0, 0, 10, 5}));
    // A fully transparent picture and an empty one both yield no image rather than one of zero
    // size.
    EXPECT_FALSE(Utils::trimTransparency(solidImage(4, 4, kTransparent), 0).has_value());
    EXPECT_FALSE(Utils::trimTransparency(Image(), 0).has_value());
}

}  // namespace
}  // namespace corvisto
