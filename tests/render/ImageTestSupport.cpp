/*
 * Builds small test pictures, renders or encodes them, and compares colours. Pictures start as a
 * colour function that is sampled pixel by pixel into 8-bit RGBA and wrapped as an image; they go
 * back through rendering to a raster for inspection. A step that yields nothing records a test
 * failure and hands back a harmless substitute, so the calling test carries on instead of
 * dereferencing an empty optional. Apart from that, a scoped helper overrides an environment
 * variable, which is state shared by the whole process, and puts it back at the end of its scope.
 */
#include "render/ImageTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "render/ImageEncoding.h"

namespace corvisto::testing {
namespace {

// Clamping comes first, because a value above 1 would otherwise wrap round when narrowed to a
// byte. Halves round up: 0.5 * 255 = 127.5 becomes 128.
std::uint8_t byteOf(double component) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

}  // namespace

Image makeImage(int width, int height, const std::function<Rgba(int x, int y)>& colorAt) {
    std::vector<std::uint8_t> bytes;
    // The width is widened before multiplying, so the product is computed in std::size_t and not
    // in int.
    bytes.reserve(static_cast<std::size_t>(width) * height * 4);
    // Rows are written from the top down, the order in which the raster reads them back, so y = 0
    // is the top row for the colour function.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba color = colorAt(x, y);
            for (double component : {color.red, color.green, color.blue, color.alpha}) {
                bytes.push_back(byteOf(component));
            }
        }
    }
    const auto raster = Raster::fromRgba8(width, height, bytes);
    EXPECT_TRUE(raster.has_value());
    return raster ? valueOf(imageFromRaster(*raster)) : Image{};
}

Image solidImage(int width, int height, const Rgba& color) {
    return makeImage(width, height, [&](int, int) { return color; });
}

// A fraction of exactly 0.5 belongs to the right or bottom half.
Rgba quadrantColorAt(double xFraction, double yFraction) {
    if (yFraction < 0.5) {
        return xFraction < 0.5 ? kRed : kGreen;
    }
    return xFraction < 0.5 ? kYellow : kBlue;
}

Image quadrantImage(int width, int height) {
    return makeImage(width, height, [&](int x, int y) {
        // Fractions are taken at pixel centres. With a width of 4, columns 0 and 1 are at 0.125
        // and 0.375 and fall left, 2 and 3 fall right; with an odd width the middle column is at
        // exactly 0.5 and goes right.
        return quadrantColorAt((x + 0.5) / width, (y + 0.5) / height);
    });
}

Raster rasterOf(const Image& image, ComponentDepth depth) {
    auto raster = renderRaster(image, depth);
    EXPECT_TRUE(raster.has_value()) << "the image did not render";
    // GoogleTest's fatal checks need a function returning void, so a failure is recorded above and
    // a single transparent pixel stands in for the raster.
    return raster ? *raster : *Raster::fromRgba8(1, 1, std::vector<std::uint8_t>(4, 0));
}

Image valueOf(const std::optional<Image>& image) {
    EXPECT_TRUE(image.has_value()) << "the operation produced no image";
    return image.value_or(Image{});
}

ByteVector pngOf(const Image& image, ComponentDepth depth) {
    const auto bytes = encodePng(rasterOf(image, depth));
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(ByteVector{});
}

ByteVector savedAs(const vips::VImage& image, const char* suffix) {
    void* buffer = nullptr;
    std::size_t length = 0;
    // The suffix picks the saver and may carry its options in brackets, as in .jpg[Q=95]. The
    // buffer is allocated by libvips and belongs to the caller, so it is copied and then released
    // with g_free.
    image.write_to_buffer(suffix, &buffer, &length);
    const auto* start = static_cast<const std::uint8_t*>(buffer);
    ByteVector bytes(start, start + length);
    g_free(buffer);
    return bytes;
}

::testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, double tolerance) {
    const double components[4][2] = {{actual.red, expected.red},
                                     {actual.green, expected.green},
                                     {actual.blue, expected.blue},
                                     {actual.alpha, expected.alpha}};
    for (const auto& [got, wanted] : components) {
        // Written as a negated comparison so that NaN fails: every comparison with NaN is false,
        // and a plain test for greater than the tolerance would accept it.
        if (!(std::abs(got - wanted) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "got (" << actual.red << ", " << actual.green << ", " << actual.blue << ", "
                   << actual.alpha << "), expected (" << expected.red << ", " << expected.green
                   << ", " << expected.blue << ", " << expected.alpha << ") within " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* previous = std::getenv(name)) {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned.
        m_previous = previous;
    }
    setenv(name, value, 1);
}

// A variable that was not set before is removed again, since being unset differs from being empty.
// Nested overrides of one name unwind correctly, as scopes end in reverse order.
ScopedEnvironment::~ScopedEnvironment() {
    if (m_previous) {
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

}  // namespace corvisto::testing
