// Text and logo overlays: sizing arithmetic, drawing in every script, box, opacity, turn,
// placement and the cases that draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "render/ImageTestSupport.h"
#include "render/Overlays.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::pngOf;
using testing::quadrantImage;
using testing::rasterOf;
using testing::ScopedEnvironment;
using testing::solidImage;

// --- arithmetic -------------------------------------------------------------------------

struct PointSizeCase {
    double fontSize;
    // Canvas width over reference width, so 700 / 2000 means that the canvas is 0.35 times the
    // reference.
    double scale;
    int points;
};

// 75 x 0.35 = 26.25 gives 26, and 10.99 gives 10 where rounding would give 11. A size below one
// point becomes 0. NaN needs its own answer because converting it to an integer is undefined.
TEST(OverlayGeometryTest, PointSizeIsTheTruncatedScaledFontSize) {
    for (const auto& c : std::vector<PointSizeCase>{{75, 700.0 / 2000, 26},
                                                    {75, 1, 75},
                                                    {10.99, 1, 10},
                                                    {0.9, 1, 0},
                                                    {std::nan(""), 1, 0}}) {
        EXPECT_EQ(overlay_geometry::textPointSize(c.fontSize, c.scale), c.points)
            << c.fontSize << " x " << c.scale;
    }
}

TEST(OverlayGeometryTest, BackgroundBoxAddsHalfAnAverageCharacterAndAQuarterOfTheHeight) {
    // Two characters in 100 x 40: 100 + 50 x 0.5 wide, 40 x 1.25 high, text at (ceil 12.5, 5).
    EXPECT_EQ(overlay_geometry::textBackgroundBox(100, 40, 2),
              (TextBackgroundBox{{125, 50}, {13, 5}, 40.0 / 3}));
    const auto odd = overlay_geometry::textBackgroundBox(101, 41, 3);
    // An average character is 101 / 3 = 33.67 wide, so half of one adds 16.83. The offset is half
    // of the added space in each direction, rounded up to whole pixels.
    EXPECT_DOUBLE_EQ(odd.size.width, 101 + 101.0 / 3 * 0.5);
    EXPECT_DOUBLE_EQ(odd.size.height, 51.25);
    EXPECT_EQ(odd.textOffset, (PointD{9, 6}));  // ceil(8.42), ceil(5.125)
    // No characters counted (never for drawn text) must not divide by zero.
    EXPECT_EQ(overlay_geometry::textBackgroundBox(100, 40, 0).size, (SizeD{150, 50}));
}

TEST(OverlayGeometryTest, LogosAreNormalisedTo500PixelsOnTheLongerSide) {
    struct Case {
        SizeD logo;
        SizeD normalised;
    };
    // The longer side becomes 500 and the other follows by the same factor, rounded: 100 x 500 /
    // 300 = 166.7 gives 167, and 2 x 500 / 3 = 333.3 gives 333. Small logos are enlarged by the
    // same rule.
    for (const auto& c : std::vector<Case>{{{2000, 1000}, {500, 250}},
                                           {{100, 300}, {167, 500}},
                                           {{999, 1000}, {500, 500}},  // 499.5 rounds up
                                           {{500, 500}, {500, 500}},
                                           {{3, 2}, {500, 333}}}) {
        EXPECT_EQ(overlay_geometry::normalizedLogoSize(c.logo.width, c.logo.height), c.normalised)
            << c.logo.width << " x " << c.logo.height;
    }
}

TEST(OverlayGeometryTest, CountsUserPerceivedCharacters) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    // The expected numbers are grapheme clusters, not bytes or code points. The flag is two code
    // points, the thumb with its skin tone two and the jamo syllable three, yet each counts as
    // one.
    for (const auto& c : std::vector<Case>{{"", 0},
                                           {"ab", 2},
                                           {"Zoe\u0301", 3},  // e + combining acute
                                           {"Zoë", 3},
                                           {"한국어", 3},
                                           {"\u1100\u1161\u11A8", 1},  // conjoining jamo
                                           {"مرحبا", 5},
                                           {"🇫🇷", 1},
                                           {"👍🏽", 1},
                                           {"a\xFF", 2}}) {  // a broken byte is one character
        EXPECT_EQ(overlay_geometry::userPerceivedCharacterCount(c.text), c.count) << c.text;
    }
}

// --- drawing ----------------------------------------------------------------------------

/// The pixels with alpha above `threshold`, by their outermost rows and columns (inclusive).
struct InkBox {
    int left = 0;
    int top = 0;
    // Starting below left makes a default box empty, since the edges are inclusive.
    int right = -1;
    int bottom = -1;

    bool isEmpty() const { return right < left; }
    // One is added because both edge columns belong to the box. An empty result of inkBox gives a
    // negative width, so test isEmpty() before relying on the sizes.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

InkBox inkBox(const Raster& raster, double threshold = 0) {
    // The starting edges lie outside the raster on the opposite sides, so the first pixel found
    // sets all four. If none is found, right stays at -1 and the box is empty.
    InkBox box{raster.width(), raster.height(), -1, -1};
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            if (raster.pixel(x, y).alpha > threshold) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

/// The alpha-weighted centre of the raster and its total alpha.
struct InkMass {
    double x = 0;
    double y = 0;
    double total = 0;
};

InkMass inkMass(const Raster& raster) {
    InkMass mass;
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            const double alpha = raster.pixel(x, y).alpha;
            // Weighs pixel centres: a single opaque pixel in column 3 has its centre at 3.5.
            mass.x += (x + 0.5) * alpha;
            mass.y += (y + 0.5) * alpha;
            mass.total += alpha;
        }
    }
    // A raster without ink divides zero by zero and yields NaN, so pass one that has something
    // drawn.
    mass.x /= mass.total;
    mass.y /= mass.total;
    return mass;
}

bool samePixels(const Raster& a, const Raster& b) {
    // Sizes come first, so differing rasters are settled before any byte is read. Both must also
    // have the same component depth, because std::equal reads as many bytes from b as a holds.
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin());
}

Image transparentCanvas(double width, double height) {
    return Image::clear().cropped({0, 0, width, height});
}

// Green text and a red box share no channel, so a test can find glyph pixels on top of the box by
// their green component. The box stays off until a test sets hasBackground.
TextLayer textLayer(std::string text, double fontSize = 40) {
    TextLayer layer;
    layer.text = std::move(text);
    layer.fontSize = fontSize;
    layer.textColor = kGreen;
    layer.backgroundColor = kRed;
    return layer;
}

// The canvas is its own reference unless a test says otherwise, so sizes are canvas pixels.
constexpr double kWidth = 400;
constexpr double kHeight = 300;

// The display scale is set before each test body and put back after it. Tests that need another
// scale nest a second ScopedEnvironment.
class OverlaysTest : public ::testing::Test {
protected:
    /// The layer drawn on a transparent canvas of kWidth x kHeight.
    static Raster drawn(const TextLayer& layer) {
        // The fixed depth lets results of this helper be compared byte by byte with samePixels.
        return rasterOf(
            CVHelper::renderTextLayer(layer, transparentCanvas(kWidth, kHeight), kWidth, kHeight),
            ComponentDepth::Eight);
    }

    // Pixel sizes below assume two pixels per point.
    ScopedEnvironment m_displayScale{"CORVISTO_DISPLAY_SCALE", "2"};
};

TEST_F(OverlaysTest, DefaultFontDrawsTextAtTheTopLeftCorner) {
    const TextLayer layer = textLayer("corvisto");
    // Guards the premise: this test is about the default font, so it has to stop if the helper or
    // the default names another one.
    ASSERT_EQ(layer.fontName, "Times-Roman");
    const Image canvas = transparentCanvas(kWidth, kHeight);
    const Image result = CVHelper::renderTextLayer(layer, canvas, kWidth, kHeight);
    EXPECT_EQ(result.extent(), canvas.extent());
    const InkBox ink = inkBox(rasterOf(result, ComponentDepth::Eight));
    ASSERT_FALSE(ink.isEmpty());
    // The block is trimmed to its glyphs, so its first ink row and column touch the corner.
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);
    // 8 glyphs of a serif face at 40 points x 2: about 0.45 em each, x-height ~ 0.45 em.
    EXPECT_GT(ink.width(), 200);
    // 8 x 0.45 x 80 pixels is about 288. The wide range leaves room for the real letter widths but
    // not for half or double the size.
    EXPECT_LT(ink.width(), 320);
}

TEST_F(OverlaysTest, FontIsLookedUpAtTheTruncatedScaledSize) {
    // fontSize 75 from a 2000-pixel reference onto 700 pixels is 26.25, drawn at 26 points.
    TextLayer scaled = textLayer("Hamburg", 75);
    TextLayer direct = textLayer("Hamburg", 26);
    // One point larger, as a control: if 26 and 27 points drew alike, the match with 26 would
    // prove nothing.
    TextLayer larger = textLayer("Hamburg", 27);
    const Image canvas = transparentCanvas(700, 300);
    const Raster fromReference =
        rasterOf(CVHelper::renderTextLayer(scaled, canvas, 2000, 857), ComponentDepth::Eight);
    const Raster atSize =
        rasterOf(CVHelper::renderTextLayer(direct, canvas, 700, 300), ComponentDepth::Eight);
    const Raster atLargerSize =
        rasterOf(CVHelper::renderTextLayer(larger, canvas, 700, 300), ComponentDepth::Eight);
    // Equality down to the pixel rules out drawing at 26.25 points and also drawing large and
    // shrinking the result.
    EXPECT_TRUE(samePixels(fromReference, atSize));
    EXPECT_FALSE(samePixels(fromReference, atLargerSize));
}

TEST_F(OverlaysTest, DisplayScaleIsPixelsPerPoint) {
    // The cap height of Nimbus Roman is 0.662 em: 30 points at 2 pixels per point is ~40 pixels.
    const TextLayer layer = textLayer("H", 30);
    const InkBox atTwo = inkBox(drawn(layer));
    EXPECT_NEAR(atTwo.height(), 0.662 * 60, 1.5);
    // Overrides the fixture's 2 until the end of this test, then restores 2 before the fixture
    // restores the original. That the new value takes effect shows that it is read for each
    // drawing.
    const ScopedEnvironment three("CORVISTO_DISPLAY_SCALE", "3");
    const InkBox atThree = inkBox(drawn(layer));
    EXPECT_NEAR(atThree.height(), 0.662 * 90, 1.5);
}

struct NothingCase {
    std::string name;
    TextLayer layer;
    // Equal to the canvas width unless a case replaces it, which makes the scale 1. The last case
    // sets 0, for which a scale cannot be computed.
    double referenceWidth = kWidth;
};

// Takes the layer by value, so the changes land on a copy and the shared base stays drawable for
// the next case.
TextLayer with(TextLayer layer, const std::function<void(TextLayer&)>& change) {
    change(layer);
    return layer;
}

TEST_F(OverlaysTest, NothingToDrawLeavesTheCanvasUnchanged) {
    const TextLayer base = textLayer("corvisto");
    // The base layer draws when left alone, so each case's change is what suppresses it. At scale
    // 1 a size of 0.9 truncates to 0 points, and the generic family shows that a font name is not
    // replaced by a substitute.
    const std::vector<NothingCase> cases{
        {"unknown font", with(base, [](auto& l) { l.fontName = "No Such Font"; })},
        {"generic family", with(base, [](auto& l) { l.fontName = "sans-serif"; })},
        {"size 0", with(base, [](auto& l) { l.fontSize = 0; })},
        {"size below a point", with(base, [](auto& l) { l.fontSize = 0.9; })},
        {"negative size", with(base, [](auto& l) { l.fontSize = -20; })},
        {"empty text", with(base, [](auto& l) { l.text = ""; })},
        {"spaces", with(base, [](auto& l) { l.text = "   "; })},
        {"invisible characters", with(base, [](auto& l) { l.text = "\n\t \u200B\u200E"; })},
        {"spaces with a box", with(base, [](auto& l) { l.text = "  ", l.hasBackground = true; })},
        {"transparent colour", with(base, [](auto& l) { l.textColor.alpha = 0; })},
        {"far too large", with(base, [](auto& l) { l.fontSize = 1e7; })},
        {"off the canvas", with(base, [](auto& l) { l.xPosition = 5000; })},
        {"position not a number", with(base, [](auto& l) { l.yPosition = std::nan(""); })},
        {"no reference size", base, 0},
    };
    // An opaque picture of four colours reveals stray ink, and a shifted or flipped canvas as
    // well, which a transparent one would hide.
    const Image canvas = quadrantImage(static_cast<int>(kWidth), static_cast<int>(kHeight));
    const Raster before = rasterOf(canvas, ComponentDepth::Eight);
    for (const auto& c : cases) {
        const Image result = CVHelper::renderTextLayer(c.layer, canvas, c.referenceWidth, kHeight);
        EXPECT_EQ(result.extent(), canvas.extent()) << c.name;
        EXPECT_TRUE(samePixels(rasterOf(result, ComponentDepth::Eight), before)) << c.name;
    }
}

TEST_F(OverlaysTest, MarkupCharactersAreDrawnAsText) {
    const InkBox literal = inkBox(drawn(textLayer("<i>x</i> & y")));
    const InkBox x = inkBox(drawn(textLayer("x")));
    ASSERT_FALSE(literal.isEmpty());
    // Read as markup, the text would shrink to "x & y" or be refused for its bare ampersand. Drawn
    // literally, its twelve characters are wider than five times a single x.
    EXPECT_GT(literal.width(), 5 * x.width());
}

TEST_F(OverlaysTest, EveryScriptDrawsItsOwnGlyphs) {
    struct Script {
        std::string name;
        std::string first;
        std::string second;
    };
    for (const auto& s : std::vector<Script>{{"Arabic", "مرحبا", "شكرا"},
                                             {"Hebrew", "שלום", "תודה"},
                                             {"Chinese", "你好", "谢谢"},
                                             {"Japanese", "こんにちは", "ありがとう"},
                                             {"Korean", "안녕하세요", "감사합니다"},
                                             {"accented Latin", "Éçàñ", "Øåüß"}}) {
        const Raster first = drawn(textLayer(s.first));
        const Raster second = drawn(textLayer(s.second));
        EXPECT_FALSE(inkBox(first).isEmpty()) << s.name;
        // Ink alone could come from a placeholder for missing glyphs, so two different words also
        // have to give different pictures.
        EXPECT_FALSE(samePixels(first, second)) << s.name;
    }
}

/// The alpha of each column of the raster within the ink box, left to right.
std::vector<double> columnProfile(const Raster& raster) {
    // Cutting to the ink removes blank margins, so a letter's profile can be laid against either
    // end of a word's. A raster without ink gives an empty profile.
    const InkBox ink = inkBox(raster);
    std::vector<double> profile;
    for (int x = ink.left; x <= ink.right; ++x) {
        double sum = 0;
        for (int y = 0; y < raster.height(); ++y) {
            sum += raster.pixel(x, y).alpha;
        }
        profile.push_back(sum);
    }
    return profile;
}

/// How far the columns of `part` are from the columns of `whole` starting at `offset`.
double profileDistance(const std::vector<double>& whole, const std::vector<double>& part,
                       std::size_t offset) {
    // Zero means that the columns are identical. The offset plus the length of part must not
    // exceed the length of whole, since the index is not checked.
    double distance = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        distance += std::abs(whole[offset + i] - part[i]);
    }
    return distance;
}

TEST_F(OverlaysTest, RightToLeftTextStartsAtTheRight) {
    // Between the left-to-right marks the block stays left to right as a whole, but a Hebrew or
    // Arabic run keeps its own direction: its first character is the rightmost glyph. Letters
    // that do not join keep the shape they have alone, so the glyph can be found by its columns.
    struct Case {
        std::string text;
        std::string first;
        bool firstOnTheRight;
    };
    // Each pair of letters appears in both orders, so the outcome cannot come from one letter
    // resembling an edge by its shape. The Latin pairs are the opposite control.
    for (const auto& c : std::vector<Case>{{"םו", "ם", true},  // final mem, vav
                                           {"ום", "ו", true},
                                           {"دو", "د", true},  // dal, waw
                                           {"ود", "و", true},
                                           {"Mi", "M", false},
                                           {"iM", "i", false}}) {
        const auto whole = columnProfile(drawn(textLayer(c.text, 60)));
        const auto first = columnProfile(drawn(textLayer(c.first, 60)));
        // Also keeps the unsigned subtraction below from wrapping round to a huge offset.
        ASSERT_LT(first.size(), whole.size()) << c.text;
        const double atRight = profileDistance(whole, first, whole.size() - first.size());
        const double atLeft = profileDistance(whole, first, 0);
        // The letter's profile nearly matches at the end where the letter stands and differs at
        // the other, so the smaller distance tells the side.
        EXPECT_EQ(atRight < atLeft, c.firstOnTheRight)
            << c.text << ": " << atLeft << " from the left, " << atRight << " from the right";
    }
}

TEST_F(OverlaysTest, BackgroundBoxSurroundsTheCentredText) {
    TextLayer layer = textLayer("HI");
    // Measured before the box is switched on, because afterwards the ink box would be that of the
    // background.
    const InkBox text = inkBox(drawn(layer));
    layer.hasBackground = true;
    const Raster raster = drawn(layer);
    const auto box = overlay_geometry::textBackgroundBox(text.width(), text.height(), 2);
    const InkBox ink = inkBox(raster);
    // Whole pixels whose centres lie inside the box.
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);
    // Pixel i counts when i + 0.5 is less than the width. A width of 125.3 covers pixels 0 to 124,
    // and ceil(124.8) = 125; a width of 117.83 gives ceil(117.33) = 118.
    EXPECT_EQ(ink.width(), static_cast<int>(std::ceil(box.size.width - 0.5)));
    EXPECT_EQ(ink.height(), static_cast<int>(std::ceil(box.size.height - 0.5)));

    // Glyph pixels (green over red) sit at the offset, counted from the box's bottom-left.
    InkBox glyphs{raster.width(), raster.height(), -1, -1};
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            // The box is pure red, so a visible green component marks a glyph, its softened edges
            // included.
            if (raster.pixel(x, y).green > 0.02) {
                glyphs = {std::min(glyphs.left, x), std::min(glyphs.top, y),
                          std::max(glyphs.right, x), std::max(glyphs.bottom, y)};
            }
        }
    }
    EXPECT_EQ(glyphs.left, static_cast<int>(box.textOffset.x));
    // Raster rows count downwards while the offset counts upwards from the bottom of the box,
    // hence the difference of the two bottom rows. The left offset needs none, as the box starts
    // at column 0.
    EXPECT_EQ(ink.bottom - glyphs.bottom, static_cast<int>(box.textOffset.y));

    // Rounded corners: the corner pixel is (nearly) clear, the middle of an edge is solid red.
    EXPECT_LT(raster.pixel(0, 0).alpha, 0.1);
    EXPECT_TRUE(colorNear(raster.pixel(0, ink.height() / 2), kRed));
}

TEST_F(OverlaysTest, OpacityFadesTheWholeBlockBoxIncluded) {
    TextLayer layer = textLayer("HI");
    layer.hasBackground = true;
    const Raster opaque = drawn(layer);
    const InkBox ink = inkBox(opaque);
    // The block starts at row 0, so half its height is the middle of its left edge, well away from
    // the rounded corners.
    const int edgeRow = ink.height() / 2;
    EXPECT_NEAR(opaque.pixel(0, edgeRow).alpha, 1.0, 1e-9);

    layer.opacity = 0.5;
    const Raster half = drawn(layer);
    EXPECT_NEAR(half.pixel(0, edgeRow).alpha, 0.5, 1.0 / 255);
    // The block has to be faded as one picture. Fading box and glyphs separately would leave 0.5 +
    // 0.5 x 0.5 = 0.75 alpha under the glyphs and a total above half. The one percent allows for
    // rounding to 8 bits.
    EXPECT_NEAR(inkMass(half).total, inkMass(opaque).total / 2, inkMass(opaque).total * 0.01);

    layer.opacity = 1.5;  // at or above 1: no opacity step at all
    EXPECT_TRUE(samePixels(drawn(layer), opaque));
}

TEST_F(OverlaysTest, TurnedBlockGrowsAndMovesByItsTallerBox) {
    TextLayer layer = textLayer("Corvisto", 24);
    layer.hasBackground = true;
    layer.xPosition = 100;
    layer.yPosition = 20;
    const Raster flat = drawn(layer);
    const InkBox flatInk = inkBox(flat);
    const InkMass flatMass = inkMass(flat);
    EXPECT_EQ(flatInk.left, 100);
    EXPECT_EQ(flatInk.top, 20);

    layer.rotation = std::numbers::pi / 4;
    const Raster turned = drawn(layer);
    const InkMass turnedMass = inkMass(turned);
    // The box is turned about its centre and nothing is cut away...
    EXPECT_NEAR(turnedMass.total, flatMass.total, flatMass.total * 0.02);
    // ...but the top of the taller turned box is placed at yPosition, so the block moves down
    // by (turned height - height); horizontally it stays centred where it was.
    const double w = flatInk.width();
    const double h = flatInk.height();
    // A w x h box turned by 45 degrees spans w x sin 45° + h x cos 45° vertically. For 200 x 60
    // that is 260 / 1.414, about 184.
    const double turnedHeight = (w + h) / std::numbers::sqrt2;
    EXPECT_NEAR(turnedMass.x, flatMass.x, 1.5);
    EXPECT_NEAR(turnedMass.y, flatMass.y + (turnedHeight - h), 1.5);
    // Ink lost at the canvas edge would lower the total and shift the centre, so the comparisons
    // above depend on this.
    EXPECT_LT(inkBox(turned).bottom, kHeight - 1);  // all of it on the canvas
}

TEST_F(OverlaysTest, PositiveTurnIsCounterClockwise) {
    // "M" leads on the left; a quarter turn counter-clockwise brings it to the bottom.
    TextLayer layer = textLayer("Mi", 60);
    // Moved away from the corner to leave room for the upright word around its turned position.
    layer.xPosition = 150;
    layer.yPosition = 100;
    layer.rotation = std::numbers::pi / 2;
    const Raster raster = drawn(layer);
    const InkBox ink = inkBox(raster);
    // The M has more ink than the i, so the centre of mass lies towards the M. Rows count
    // downwards, so a larger y means the M is at the bottom; a clockwise turn would put it above
    // the middle.
    EXPECT_GT(inkMass(raster).y, (ink.top + ink.bottom + 1) / 2.0);
    EXPECT_GT(ink.height(), ink.width());
}

TEST_F(OverlaysTest, PositionAndSizeScaleWithTheCanvas) {
    // Reference 800 x 400 onto 400 x 300: horizontal factor 0.5, vertical 0.75.
    TextLayer layer = textLayer("Hamburg", 60);
    layer.xPosition = 200;
    layer.yPosition = 100;
    const Raster scaled =
        rasterOf(CVHelper::renderTextLayer(layer, transparentCanvas(kWidth, kHeight), 800, 400),
                 ComponentDepth::Eight);
    const InkBox ink = inkBox(scaled);
    // 200 x 0.5 = 100 across and 100 x 0.75 = 75 down. The unequal factors reveal one being used
    // for both axes.
    EXPECT_EQ(ink.left, 100);
    EXPECT_EQ(ink.top, 75);
    // The font size follows the horizontal factor: the same as 30 points unscaled.
    const InkBox unscaled = inkBox(drawn(textLayer("Hamburg", 30)));
    EXPECT_EQ(ink.width(), unscaled.width());
    EXPECT_EQ(ink.height(), unscaled.height());
}

TEST_F(OverlaysTest, PartsOutsideTheCanvasAreCutAway) {
    TextLayer layer = textLayer("Hamburg", 60);
    layer.hasBackground = true;
    // Forty pixels hang over the left edge, and the block starts 20 pixels above the bottom, less
    // than its height at 120 pixels per em.
    layer.xPosition = -40;
    layer.yPosition = kHeight - 20;
    const Image canvas = transparentCanvas(kWidth, kHeight);
    const Image result = CVHelper::renderTextLayer(layer, canvas, kWidth, kHeight);
    EXPECT_EQ(result.extent(), canvas.extent());
    const InkBox ink = inkBox(rasterOf(result, ComponentDepth::Eight));
    // The box is cut in the middle, so its ink reaches the very edge, while the unchanged extent
    // shows that the canvas did not grow to hold it.
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.bottom, kHeight - 1);
}

TEST_F(OverlaysTest, LaterTextCoversEarlierText) {
    TextLayer first = textLayer("Overlay");
    first.hasBackground = true;
    // Same text, place and size; the box colour is what tells the two blocks apart.
    TextLayer second = first.copyWithNewId();
    second.backgroundColor = kBlue;
    const Image canvas = transparentCanvas(kWidth, kHeight);
    const auto draw = [&](const TextLayer& layer, const Image& on) {
        return CVHelper::renderTextLayer(layer, on, kWidth, kHeight);
    };
    const Raster firstThenSecond = rasterOf(draw(second, draw(first, canvas)));
    const Raster secondAlone = rasterOf(draw(second, canvas));
    const Raster secondThenFirst = rasterOf(draw(first, draw(second, canvas)));
    // Wherever the later block is opaque, nothing of the earlier one shows.
    int opaque = 0;
    for (int y = 0; y < secondAlone.height(); ++y) {
        for (int x = 0; x < secondAlone.width(); ++x) {
            // Soft glyph edges over the box remain opaque, but the rounded corners do not. There
            // the earlier block may shine through, so those pixels are left out.
            if (secondAlone.pixel(x, y).alpha == 1) {
                ++opaque;
                ASSERT_TRUE(colorNear(firstThenSecond.pixel(x, y), secondAlone.pixel(x, y)))
                    << x << ", " << y;
            }
        }
    }
    // Without a lower bound the loop could pass by finding no opaque pixel at all.
    EXPECT_GT(opaque, 1000);
    // The point (2, 20) lies in the box's left margin, clear of the glyphs, so it shows the box
    // colour of whichever block came last.
    EXPECT_TRUE(colorNear(secondThenFirst.pixel(2, 20), kRed));
    EXPECT_TRUE(colorNear(firstThenSecond.pixel(2, 20), kBlue));
}

TEST_F(OverlaysTest, ManyOverlaysDrawnInPlaceShowWhatDrawingOneByOneShows) {
    // More layers than are composited lazily, overlapping, with boxes, turns and fades, some
    // partly outside the canvas; then two logos.
    std::vector<TextLayer> texts;
    for (int index = 0; index < 14; ++index) {
        // The remainders below mix the features: layer 9 has a box and a turn, layer 12 a box and
        // a fade. The positions run from (-30, -10) to (269, 237), so the first layer starts
        // outside the canvas.
        TextLayer layer = textLayer("Layer " + std::to_string(index), 20 + index);
        layer.xPosition = index * 23 - 30;
        layer.yPosition = index * 19 - 10;
        layer.hasBackground = index % 3 == 0;
        layer.rotation = index % 4 == 1 ? 0.3 : 0;
        layer.opacity = index % 5 == 2 ? 0.5 : 1;
        texts.push_back(std::move(layer));
    }
    std::vector<LogoLayer> logos{LogoLayer(makeSharedBytes(pngOf(quadrantImage(40, 20)))),
                                 LogoLayer(makeSharedBytes(pngOf(solidImage(10, 30, kBlue))))};
    // The picture is first brought to 500 x 250, so 0.2 makes it 100 x 50. The second goes from
    // 167 x 500 to about 50 x 150.
    logos[0].scale = 0.2;
    logos[1].xPosition = 300;
    logos[1].scale = 0.3;
    const Image canvas = quadrantImage(kWidth, kHeight);
    // The reference draws the texts in list order and then the logos, the stacking that
    // renderOverlays has to reproduce.
    Image oneByOne = canvas;
    for (const TextLayer& layer : texts) {
        oneByOne = CVHelper::renderTextLayer(layer, oneByOne, kWidth, kHeight);
    }
    for (const LogoLayer& logo : logos) {
        oneByOne = CVHelper::renderLogoLayer(logo, oneByOne, kWidth, kHeight);
    }

    const Image inPlace = CVHelper::renderOverlays(texts, logos, canvas, kWidth, kHeight);
    EXPECT_EQ(inPlace.extent(), canvas.extent());
    // Sixteen bits are needed for the tolerance of 0.002 below, since a single 8-bit step is
    // already about 0.004.
    const Raster expected = rasterOf(oneByOne, ComponentDepth::Sixteen);
    const Raster actual = rasterOf(inPlace, ComponentDepth::Sixteen);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            ASSERT_TRUE(colorNear(actual.pixel(x, y), expected.pixel(x, y), 2e-3))
                << x << ", " << y;
        }
    }
    // The canvas is rendered again after the overlays and compared with a newly built picture, so
    // drawing into the caller's pixels would show here.
    EXPECT_TRUE(samePixels(rasterOf(canvas), rasterOf(quadrantImage(kWidth, kHeight))))
        << "the canvas given is left as it was";
}

TEST_F(OverlaysTest, ALineTooLongForCairoStillShowsAtExportSize) {
    // 399 characters at 150 points, two pixels a point: about 60000 pixels long, beyond the
    // 32767 pixels Cairo can draw at once.
    std::string line;
    while (line.size() < 399) {
        line += "Corvisto mockups ";
    }
    // The loop overshoots: 24 repeats of 17 characters make 408. The text is plain ASCII, so
    // cutting at a byte cannot split a character.
    line.resize(399);
    const TextLayer layer = textLayer(line, 150);
    // Both canvases are four times as wide as high, as is the reference, so the two renderings
    // differ in scale alone.
    const auto inkOn = [&](double width, double height, double referenceWidth) {
        return inkBox(rasterOf(CVHelper::renderTextLayer(layer, transparentCanvas(width, height),
                                                         referenceWidth, referenceWidth / 4),
                               ComponentDepth::Eight));
    };
    // Scale 0.25 truncates 37.5 to 37 points, which brings the line to about 15000 pixels, within
    // Cairo's limit. This gives the look that the export is measured against.
    const InkBox preview = inkOn(1000, 250, 4000);
    const InkBox exported = inkOn(4000, 1000, 4000);
    ASSERT_FALSE(preview.isEmpty());
    ASSERT_FALSE(exported.isEmpty()) << "the export shows the line the preview shows";
    // The line runs past the right edge in both, and is as tall relative to the canvas.
    EXPECT_EQ(exported.right, 3999);
    // A quarter of 150 points is 37.5 but the preview uses 37, so the heights cannot match
    // exactly; ten percent covers this and the pixel rounding.
    EXPECT_NEAR(exported.height() / 4.0, preview.height(), preview.height() * 0.1);
}

TEST_F(OverlaysTest, TextDrawsTheSameFromManyThreads) {
    const std::vector<TextLayer> layers{textLayer("corvisto"), textLayer("שלום עולם"),
                                        textLayer("你好世界"), textLayer("Éçàñ")};
    std::vector<Raster> expected;
    // The references are drawn on one thread before the others start, so they cannot be affected
    // by concurrent drawing.
    for (const auto& layer : layers) {
        expected.push_back(drawn(layer));
    }
    // Each thread writes its own element, so no lock is needed. A vector of bool would not allow
    // this, as it may pack several flags into one byte.
    std::vector<int> mismatches(layers.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < layers.size(); ++t) {
        // The index is captured by value because the loop goes on changing it. Everything else is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < 3; ++round) {
                // Thread 0 draws layers 0, 1 and 2, thread 1 draws 1, 2 and 3, and so on round the
                // list, so each layer is drawn by three different threads.
                const std::size_t i = (t + round) % layers.size();
                const auto raster = renderRaster(CVHelper::renderTextLayer(
                    layers[i], transparentCanvas(kWidth, kHeight), kWidth, kHeight));
                // A failed rendering counts as a mismatch, and the || stops before the empty
                // result is dereferenced.
                mismatches[t] += !raster || !samePixels(*raster, expected[i]);
            }
        });
    }
    for (auto& thread : threads) {
        // Joining comes before the counters are read; until then the threads may still be writing
        // them.
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(layers.size(), 0));
}

// --- logos ------------------------------------------------------------------------------

LogoLayer logoLayer(const Image& picture) {
    // Goes through encoded bytes because a logo layer holds a picture file, not an image. PNG is
    // lossless, so the colours can be checked after decoding.
    return LogoLayer(makeSharedBytes(pngOf(picture)));
}

TEST(LogoOverlayTest, IsNormalisedThenScaledByScaleTimesTheCanvasFactor) {
    // 1000 x 500 becomes 500 x 250, then 0.5 x (1000 / 2000) = 0.25 of that: 125 x 62.5.
    LogoLayer layer = logoLayer(solidImage(1000, 500, kBlue));
    layer.scale = 0.5;
    layer.xPosition = 100;
    layer.yPosition = 200;
    const Image canvas = transparentCanvas(1000, 600);
    const Image result = CVHelper::renderLogoLayer(layer, canvas, 2000, 1200);
    EXPECT_EQ(result.extent(), canvas.extent());
    const Raster raster = rasterOf(result, ComponentDepth::Eight);
    // The threshold leaves out the faint fringe that resizing may leave around the picture and
    // that would widen the box.
    const InkBox ink = inkBox(raster, 0.02);
    // The position scales with the canvas but not with the logo's own scale: 100 x 1000 / 2000 =
    // 50 and 200 x 600 / 1200 = 100.
    EXPECT_EQ(ink.left, 50);
    EXPECT_EQ(ink.top, 100);
    EXPECT_EQ(ink.width(), 125);
    // The last row is half covered, so either 62 or 63 rows may count.
    EXPECT_NEAR(ink.height(), 62.5, 0.5);
    EXPECT_TRUE(colorNear(raster.pixel(110, 130), kBlue, 2.0 / 255));
}

TEST(LogoOverlayTest, SmallLogosAreEnlargedAndFaded) {
    LogoLayer layer = logoLayer(solidImage(50, 100, kRed));
    layer.opacity = 0.5;
    const Raster raster =
        rasterOf(CVHelper::renderLogoLayer(layer, transparentCanvas(600, 600), 600, 600),
                 ComponentDepth::Eight);
    const InkBox ink = inkBox(raster, 0.02);
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);
    // 50 x 100 is brought up to 250 x 500, and both the layer scale and the canvas factor are 1.
    EXPECT_EQ(ink.width(), 250);
    EXPECT_EQ(ink.height(), 500);
    // Red stays at 1 while alpha is 0.5, so pixel() gives colour components that are not
    // multiplied by alpha.
    EXPECT_TRUE(colorNear(raster.pixel(125, 250), {1, 0, 0, 0.5}, 2.0 / 255));
}

TEST(LogoOverlayTest, LaterLogoCoversTheEarlierOne) {
    const Image canvas = transparentCanvas(600, 600);
    const Image red =
        CVHelper::renderLogoLayer(logoLayer(solidImage(10, 10, kRed)), canvas, 600, 600);
    const Image both =
        CVHelper::renderLogoLayer(logoLayer(solidImage(10, 10, kGreen)), red, 600, 600);
    // Both squares grow to 500 x 500 at the same corner, so the point (250, 250) is at the centre
    // of each.
    EXPECT_TRUE(colorNear(rasterOf(both).pixel(250, 250), kGreen));
}

TEST(LogoOverlayTest, NothingToDrawLeavesTheCanvasUnchanged) {
    const Image canvas = quadrantImage(300, 200);
    const Raster before = rasterOf(canvas, ComponentDepth::Eight);
    // A logo that would be drawn; each case copies it and spoils a single member.
    const LogoLayer good = logoLayer(solidImage(40, 20, kBlue));
    struct Case {
        std::string name;
        LogoLayer layer;
    };
    const auto changed = [&](const std::function<void(LogoLayer&)>& change) {
        LogoLayer layer = good;
        change(layer);
        return layer;
    };
    // Covers absent data as well as bytes that are present but cannot be decoded. The logo grows
    // to 500 x 250, so at y = -400 it ends 150 pixels above the canvas.
    for (const auto& c :
         std::vector<Case>{{"no bytes", changed([](auto& l) { l.data = nullptr; })},
                           {"not a picture", changed([](auto& l) {
                                l.data = makeSharedBytes(ByteVector{'n', 'o', 'p', 'e'});
                            })},
                           {"scale 0", changed([](auto& l) { l.scale = 0; })},
                           {"negative scale", changed([](auto& l) { l.scale = -1; })},
                           {"off the canvas", changed([](auto& l) { l.yPosition = -400; })}}) {
        const Image result = CVHelper::renderLogoLayer(c.layer, canvas, 300, 200);
        EXPECT_EQ(result.extent(), canvas.extent()) << c.name;
        EXPECT_TRUE(samePixels(rasterOf(result, ComponentDepth::Eight), before)) << c.name;
    }
}

}  // namespace
}  // namespace corvisto
