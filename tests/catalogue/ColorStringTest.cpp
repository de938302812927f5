// Hex colour texts of the catalogue, including the lenient and the fallback cases.
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/ColorString.h"

namespace corvisto {
namespace {

struct ColorCase {
    const char* text;
    Rgba expected;
};

constexpr Rgba kFallback{1.0 / 255.0, 1.0 / 255.0, 0.0, 1.0 / 255.0};

class ColorStringTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorStringTest, Parses) {
    const Rgba parsed = parseColorString(GetParam().text);
    EXPECT_DOUBLE_EQ(parsed.red, GetParam().expected.red) << GetParam().text;
    EXPECT_DOUBLE_EQ(parsed.green, GetParam().expected.green) << GetParam().text;
    EXPECT_DOUBLE_EQ(parsed.blue, GetParam().expected.blue) << GetParam().text;
    EXPECT_DOUBLE_EQ(parsed.alpha, GetParam().expected.alpha) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorStringTest,
    ::testing::Values(
        // Short and long forms of white agree.
        ColorCase{"#FFF", {1, 1, 1, 1}}, ColorCase{"#FFFFFF", {1, 1, 1, 1}},
        ColorCase{"#ffffff", {1, 1, 1, 1}},
        // Eight digits put alpha first.
        ColorCase{"80FF0000", {1, 0, 0, 128.0 / 255.0}}, ColorCase{"#00000000", {0, 0, 0, 0}},
        ColorCase{"#102030", {16.0 / 255.0, 32.0 / 255.0, 48.0 / 255.0, 1}},
        ColorCase{"#1A3", {17.0 / 255.0, 170.0 / 255.0, 51.0 / 255.0, 1}},
        // Non-alphanumerics go at both ends only.
        ColorCase{"  #00FF00;\n", {0, 1, 0, 1}},
        ColorCase{"(#abc)", {170.0 / 255.0, 187.0 / 255.0, 204.0 / 255.0, 1}},
        // The value stops at the first non-hex digit; the length still picks the layout.
        ColorCase{"#FFzzzz", {0, 0, 1, 1}}, ColorCase{"#zzz", {0, 0, 0, 1}},
        // Any other length gives the fallback.
        ColorCase{"#FFFFF", kFallback}, ColorCase{"", kFallback}, ColorCase{"#", kFallback},
        ColorCase{"#FFFFFFFFFFFFFFFFFFFF", kFallback},
        // Non-ASCII characters at the ends are trimmed; inside they count as one character.
        ColorCase{"\xC2\xA0#FFF\xC2\xA0", {1, 1, 1, 1}},
        ColorCase{"F\xC3\xA9"
                  "F",
                  {0, 0, 1, 1}}));

TEST(RgbaHex, ReadsOnlyTheStrictForms) {
    EXPECT_EQ(parseRgbaHex("#FF000080"), (Rgba{1, 0, 0, 128.0 / 255.0}));
    EXPECT_EQ(parseRgbaHex("#00ff00"), (Rgba{0, 1, 0, 1}));
    for (const char* text :
         {"", "#", "FF000080", "#FF00008", "#FF0000800", "#GG000000", "#FFF", " #FF000080"}) {
        EXPECT_FALSE(parseRgbaHex(text).has_value()) << text;
    }
}

TEST(RgbaHex, WritesRoundedClampedComponents) {
    EXPECT_EQ(formatRgbaHex(Rgba{1, 0.5, 0, 0.25}), "#FF800040");
    EXPECT_EQ(formatRgbaHex(Rgba{2, -1, 0.0019, 1}), "#FF0000FF");
    EXPECT_EQ(formatRgbaHex(Rgba{std::nan(""), 0, 0, 1}), "#000000FF");
    // What is written reads back to the same 8-bit colour.
    const Rgba color{12.0 / 255, 34.0 / 255, 56.0 / 255, 78.0 / 255};
    EXPECT_EQ(parseRgbaHex(formatRgbaHex(color)), color);
}

}  // namespace
}  // namespace corvisto
