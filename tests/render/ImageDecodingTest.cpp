// Decoding untrusted bytes: formats, orientation, colour conversion, the pixel limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/ImageDecoding.h"
#include "render/ImageEngine_p.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kYellow;
using testing::pngOf;
using testing::quadrantImage;
using testing::rasterOf;
using testing::savedAs;
using testing::ScopedEnvironment;
using testing::solidImage;
using testing::valueOf;

/// Bytes of the quadrant picture saved by libvips in another format, with optional metadata.
ByteVector encodedQuadrants(const char* suffix, int orientation = 0) {
    const Raster raster = rasterOf(quadrantImage(64, 32), ComponentDepth::Eight);
    // The copy has its own metadata, so setting the orientation does not alter the image that the
    // raster holds.
    vips::VImage image = raster.vipsImage().copy();
    // Zero means that no orientation is written at all, which differs from storing the neutral
    // value 1.
    if (orientation != 0) {
        image.set("orientation", orientation);
    }
    return savedAs(image, suffix);
}

ByteVector bytesOf(const std::string& text) {
    return ByteVector(text.begin(), text.end());
}

TEST(ImageDecodingTest, ReadsPngAndWebP) {
    // Sampling a corner other than the top left, here and for WebP, also catches a picture decoded
    // upside down or mirrored.
    const Image png = valueOf(decodeImage(pngOf(quadrantImage(64, 32))));
    EXPECT_EQ(png.extent(), (RectD{0, 0, 64, 32}));
    EXPECT_TRUE(colorNear(rasterOf(png).pixel(63, 31), kBlue));

    const Image webp = valueOf(decodeImage(encodedQuadrants(".webp[lossless]")));
    EXPECT_TRUE(colorNear(rasterOf(webp).pixel(0, 31), kYellow));
}

TEST(ImageDecodingTest, ReadsHeifThroughTheModuleLoadedOnDemand) {
    // The engine starts libvips without its modules; the encoder below needs the HEIF one too.
    engine::ensureHeifSupport();
    const Image heif = valueOf(decodeImage(encodedQuadrants(".heic[lossless]")));
    EXPECT_EQ(heif.extent(), (RectD{0, 0, 64, 32}));
    EXPECT_TRUE(colorNear(rasterOf(heif).pixel(0, 31), kYellow, 0.1));
    EXPECT_TRUE(colorNear(rasterOf(heif).pixel(63, 31), kBlue, 0.1));
}

TEST(ImageDecodingTest, AppliesTheStoredOrientationOnlyWhenAsked) {
    // Orientation 6: the stored picture is shown turned a quarter clockwise.
    const ByteVector jpeg = encodedQuadrants(".jpg[Q=95]", 6);
    const Image upright = valueOf(decodeImage(jpeg));
    // The quarter turn swaps width and height: 64 x 32 becomes 32 x 64.
    EXPECT_EQ(upright.extent(), (RectD{0, 0, 32, 64}));
    const Raster turned = rasterOf(upright);
    // Turning clockwise carries the bottom left corner (yellow) to the top left, the top left
    // (red) to the top right and the top right (green) to the bottom right. The samples sit two
    // pixels inside the corners, away from the seams between quadrants, where JPEG blurs colours.
    EXPECT_TRUE(colorNear(turned.pixel(2, 2), kYellow, 0.1));
    EXPECT_TRUE(colorNear(turned.pixel(29, 2), kRed, 0.1));
    EXPECT_TRUE(colorNear(turned.pixel(29, 61), kGreen, 0.1));

    // With the orientation ignored, the pixels come back as stored: wide, with red at the top
    // left.
    const Image stored = valueOf(decodeImage(jpeg, StoredOrientation::Ignore));
    EXPECT_EQ(stored.extent(), (RectD{0, 0, 64, 32}));
    EXPECT_TRUE(colorNear(rasterOf(stored).pixel(2, 2), kRed, 0.1));
}

TEST(ImageDecodingTest, ShrinksWhileLoadingOnlyAsFarAsThePictureStillCoversTheBox) {
    // The box is what the result must still cover in both directions. For 64 x 32 and a box of 15
    // x 7 the room is 64 / 15 = 4.27 and 32 / 7 = 4.57, so shrinking by 4 gives 16 x 8, which
    // covers it. Shrinking by 8 would give 8 x 4, which does not.
    struct Case {
        const char* name;
        ByteVector bytes;
        SizeD box;
        RectD extent;
        Rgba topLeft;
    };
    const Case cases[] = {
        // 64 x 32 covers 15 x 7 four times over in width, more in height.
        {"JPEG", encodedQuadrants(".jpg[Q=95]"), {15, 7}, {0, 0, 16, 8}, kRed},
        // Only twice over in height: the narrower room decides.
        {"JPEG, tall box", encodedQuadrants(".jpg[Q=95]"), {8, 16}, {0, 0, 32, 16}, kRed},
        // Turned upright first: 32 x 64 covers 4 x 16 four times over.
        {"JPEG, stored turned", encodedQuadrants(".jpg[Q=95]", 6), {4, 16}, {0, 0, 8, 16}, kYellow},
        {"WebP", encodedQuadrants(".webp[lossless]"), {15, 7}, {0, 0, 16, 8}, kRed},
        {"JPEG, box larger than the picture",
         encodedQuadrants(".jpg[Q=95]"),
         {100, 7},
         {0, 0, 64, 32},
         kRed},
        {"PNG decodes whole", pngOf(quadrantImage(64, 32)), {15, 7}, {0, 0, 64, 32}, kRed},
    };
    for (const Case& c : cases) {
        const Image image = valueOf(decodeImageCovering(c.bytes, c.box));
        EXPECT_EQ(image.extent(), c.extent) << c.name;
        // Still the same picture, the same way up.
        EXPECT_TRUE(colorNear(rasterOf(image).pixel(1, 1), c.topLeft, 0.1)) << c.name;
    }
}

TEST(ImageDecodingTest, GreyPicturesBecomeOpaqueRgb) {
    // Adding a constant makes libvips produce floating point pixels; the cast brings them back to
    // bytes so that an 8-bit grey PNG is saved.
    const vips::VImage grey = (vips::VImage::black(3, 3) + 200).cast(VIPS_FORMAT_UCHAR);
    const ByteVector png = savedAs(grey, ".png");
    const double level = 200 / 255.0;
    EXPECT_TRUE(
        colorNear(rasterOf(valueOf(decodeImage(png))).pixel(1, 1), {level, level, level, 1}));
}

TEST(ImageDecodingTest, ConvertsEmbeddedProfilesOtherThanOurOwnSrgb) {
    // Display P3 red is outside sRGB: converted, its green and blue fall well below 40.
    const vips::VImage reddish = vips::VImage::black(2, 2, vips::VImage::option()->set("bands", 3))
                                     .linear({1, 1, 1}, {230, 40, 40});
    // The suffix carries the saver option that chooses the embedded profile. A picture tagged sRGB
    // and one without any profile must both keep their numbers, while the Display P3 one must
    // change.
    struct Case {
        const char* suffix;
        bool converted;
    };
    for (const Case& c :
         {Case{".png[profile=srgb]", false}, Case{".png[profile=p3]", true}, Case{".png", false}}) {
        // Rendering at eight bits lets the untouched cases be compared as exact byte values, with
        // no tolerance that could hide a needless conversion.
        const Raster raster =
            rasterOf(valueOf(decodeImage(savedAs(reddish.cast(VIPS_FORMAT_UCHAR), c.suffix))),
                     ComponentDepth::Eight);
        const std::uint8_t* pixel = raster.bytes().data();
        if (c.converted) {
            EXPECT_LT(pixel[1], 30) << c.suffix;
        } else {
            EXPECT_EQ(pixel[0], 230) << c.suffix;
            EXPECT_EQ(pixel[1], 40) << c.suffix;
        }
    }
}

TEST(ImageDecodingTest, RefusesWhatIsNotAPicture) {
    const ByteVector png = pngOf(solidImage(8, 8, kRed));
    // The cases are empty input, plain text, two document formats for which libvips can have
    // loaders of its own, and the bare eight-byte PNG signature with no header after it. The SVG
    // and PDF entries show that being loadable by libvips is not enough to be accepted.
    const ByteVector cases[] = {
        {},
        bytesOf("not a picture at all"),
        bytesOf("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>"),
        bytesOf("%PDF-1.4\n"),
        ByteVector(png.begin(), png.begin() + 8),
    };
    for (const ByteVector& bytes : cases) {
        EXPECT_FALSE(decodeImage(bytes).has_value()) << bytes.size() << " bytes";
    }
}

TEST(ImageDecodingTest, DamageInThePixelDataIsRefusedInAFewLinesNeverABlackPicture) {
    // A busy picture, so that the pixel data fills most of the file.
    const ByteVector png = pngOf(testing::makeImage(300, 300, [](int x, int y) {
        return Rgba{(x * y % 256) / 255.0, (x * 7 % 256) / 255.0, (y * 13 % 256) / 255.0, 1};
    }));
    // The first damage is a file that simply ends halfway through the pixel data.
    const ByteVector cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    // The second keeps the full length: the first four fifths are intact and the rest is filled
    // with one repeated byte, so checking the size alone would not reveal it.
    ByteVector overwritten(png.begin(), png.begin() + static_cast<long>(png.size() * 4 / 5));
    overwritten.resize(png.size(), 0xAB);
    for (const ByteVector& damaged : {cut, overwritten}) {
        // Both of these have to read the pixels to reach their answer, unlike decodeImage below,
        // which still succeeds on the same bytes.
        EXPECT_EQ(pictureProblem(damaged), "the picture is damaged or cut short");
        EXPECT_FALSE(decodesCompletely(damaged));
        // The header is intact, so decoding starts; computing the pixels then fails, with a
        // few lines from libvips (never one per row).
        const auto image = decodeImage(damaged);
        // A fatal check, because the optional is dereferenced on the next line.
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->extent(), (RectD{0, 0, 300, 300}));
        ::testing::internal::CaptureStderr();
        // Pixels are computed only here, so this is where a caller of decodeImage learns of the
        // damage. The standard error output is captured around this call alone.
        EXPECT_FALSE(renderRaster(*image, ComponentDepth::Eight).has_value());
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_LE(std::count(messages.begin(), messages.end(), '\n'), 8) << messages;
    }
    // The undamaged original passes, so the refusals above come from the damage and not from the
    // picture itself.
    EXPECT_EQ(pictureProblem(png), std::nullopt);
    EXPECT_EQ(pictureProblem(bytesOf("not a picture")), "not a PNG, JPEG, WebP or HEIF picture");
}

TEST(ImageDecodingTest, RefusesPicturesAboveThePixelLimitFromTheHeader) {
    // 20 x 20 is 400 pixels, so the limits of 399 and 400 used below sit on either side of the
    // boundary. The limit is inclusive: exactly 400 is accepted.
    const ByteVector png = pngOf(solidImage(20, 20, kRed));
    {
        // The block ends the override before the next one starts. Changing the variable between
        // calls works because the limit is looked up again and not fixed at the first decode.
        const ScopedEnvironment limit("CORVISTO_MAX_IMAGE_PIXELS", "399");
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(decodeImage(png).has_value());
        const std::string message = ::testing::internal::GetCapturedStderr();
        // The message must name both the picture's size and the limit, so that a user can tell
        // which setting stands in the way.
        EXPECT_NE(message.find("20 x 20 pixels"), std::string::npos) << message;
        EXPECT_NE(message.find("399"), std::string::npos) << message;
    }
    {
        const ScopedEnvironment limit("CORVISTO_MAX_IMAGE_PIXELS", "399");
        EXPECT_EQ(pictureProblem(png),
                  "the picture has 20 x 20 pixels, more than the limit of 399");
    }
    const ScopedEnvironment limit("CORVISTO_MAX_IMAGE_PIXELS", "400");
    EXPECT_TRUE(decodeImage(png).has_value());
    EXPECT_EQ(pictureProblem(png), std::nullopt);
}

TEST(ImageDecodingTest, KeepsSixteenBitPrecision) {
    const Image deep = solidImage(2, 2, {0.3, 0.6, 0.9, 1});
    // solidImage stores its colour as bytes, so 0.3 is already rounded before anything is encoded.
    // The comparison therefore uses the rendered original and not the literal colour.
    const Raster original = rasterOf(deep, ComponentDepth::Sixteen);
    const Image decoded = valueOf(decodeImage(pngOf(deep, ComponentDepth::Sixteen)));
    const Raster again = rasterOf(decoded, ComponentDepth::Sixteen);
    // The tolerance is half of one 16-bit step, so a difference of a single step fails.
    EXPECT_TRUE(colorNear(again.pixel(1, 1), original.pixel(1, 1), 0.5 / 65535));
}

}  // namespace
}  // namespace corvisto
