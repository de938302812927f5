// Small generated pictures and pixel checks shared by the image engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "common/Bytes.h"
#include "common/Rgba.h"
#include "render/Image.h"
#include "render/Raster.h"

namespace corvisto::testing {

inline constexpr Rgba kRed{1, 0, 0, 1};
inline constexpr Rgba kGreen{0, 1, 0, 1};
inline constexpr Rgba kBlue{0, 0, 1, 1};
inline constexpr Rgba kYellow{1, 1, 0, 1};
inline constexpr Rgba kWhite{1, 1, 1, 1};
inline constexpr Rgba kBlack{0, 0, 0, 1};
inline constexpr Rgba kTransparent{0, 0, 0, 0};

/// A width × height image at the origin whose pixel (x, y), counted from the top-left, has
/// the colour colorAt(x, y), quantised to 8 bits.
Image makeImage(int width, int height, const std::function<Rgba(int x, int y)>& colorAt);
/// A width × height image of one colour at the origin.
Image solidImage(int width, int height, const Rgba& color);
/// Red top-left, green top-right, blue bottom-right and yellow bottom-left quarters.
Image quadrantImage(int width, int height);
/// The colour of the quadrant picture at a position given as fractions of its size.
Rgba quadrantColorAt(double xFraction, double yFraction);

/// The image rendered over its extent; fails the test when nothing renders.
Raster rasterOf(const Image& image, ComponentDepth depth = ComponentDepth::Sixteen);
/// Unwraps an operation's result; fails the test when there is none.
Image valueOf(const std::optional<Image>& image);
/// The encoded bytes of an image: PNG at 8 bits unless the depth says otherwise.
ByteVector pngOf(const Image& image, ComponentDepth depth = ComponentDepth::Eight);
/// A libvips image saved by libvips in the format of a file suffix such as ".jpg[Q=95]".
ByteVector savedAs(const vips::VImage& image, const char* suffix);

/// Whether every component of two colours lies within `tolerance`.
::testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected,
                                     double tolerance = 1.5 / 255);

/// Sets an environment variable for the lifetime of the object and then restores it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

}  // namespace corvisto::testing
