// Tables for the sheets' arithmetic: the cropper's window, the adjustments' working copy and
// blur, the position editor's units and the gradient editor's colours.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editing/CropWindow.h"
#include "editing/GradientChoice.h"
#include "editing/PositionScale.h"
#include "editing/WorkingCopy.h"

namespace corvisto {

// Readable failures for the value types.
void PrintTo(const CropWindow& w, std::ostream* os) {
    *os << "centre (" << w.center.x << ", " << w.center.y << ") size " << w.size.width << "x"
        << w.size.height;
}
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads have to stand in the
// namespace of the types and not in the nested testing namespace.
void PrintTo(const RectD& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace testing {
namespace {

using namespace CropArithmetic;

// A stored rectangle counts as missing only when all four values are 0. Otherwise its centre is
// corner plus half the size: 100 + 300 / 2 = 250 and 200 + 400 / 2 = 400.
TEST(CropWindow, StartsFromTheDefaultSquareOrTheStoredRectangle) {
    struct Case {
        RectD stored;
        int width;
        int height;
        CropWindow expected;
    };
    // Without a stored rectangle both sides are width / 4 in whole numbers, around the halved
    // image size. For 1001 x 999 that gives the centre (500, 499) and 1001 / 4 = 250; a width of 3
    // gives an empty window.
    const std::vector<Case> cases = {
        {{}, 1000, 2000, {{500, 1000}, {250, 250}}},  // portrait: a quarter of the width
        {{}, 1001, 999, {{500, 499}, {250, 250}}},    // whole-number division
        {{}, 3, 3, {{1, 1}, {0, 0}}},
        {{100, 200, 300, 400}, 1000, 1000, {{250, 400}, {300, 400}}},
        {{0, 0, 0, 10}, 1000, 1000, {{0, 5}, {0, 10}}},  // not all zero: stored
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowFor(c.stored, c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

// The corner is the centre minus half the size, and corner and size are each cut to whole numbers
// on their own. In the second row the corner (10.7, 20.2) becomes (10, 20) and the size 300.9 x
// 400.5 becomes 300 x 400.
TEST(CropWindow, ConfirmingTruncatesTheCornerAndSize) {
    struct Case {
        CropWindow window;
        RectD expected;
    };
    const std::vector<Case> cases = {
        {{{250, 400}, {300, 400}}, {100, 200, 300, 400}},  // reopened and confirmed at once
        {{{10.7 + 150.45, 20.2 + 200.25}, {300.9, 400.5}}, {10, 20, 300, 400}},
        {{{0.4, 0.4}, {0.6, 0.6}}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(confirmedRect(c.window), c.expected);
    }
    // The stored rectangle comes back unchanged after a round trip.
    const RectD stored{100, 200, 300, 400};
    EXPECT_EQ(confirmedRect(windowFor(stored, 1000, 1000)), stored);
}

TEST(CropWindow, MovingStopsAtTheImageEdges) {
    const SizeD image{1000, 800};
    // Half of this window is 100 x 50, so in the 1000 x 800 image its centre can lie between 100
    // and 900 across and between 50 and 750 down.
    const CropWindow start{{500, 400}, {200, 100}};
    struct Case {
        const char* name;
        PointD translation;
        PointD expectedCenter;
    };
    const std::vector<Case> cases = {
        {"inside", {50, -30}, {550, 370}},
        {"past the left edge", {-900, 0}, {100, 400}},
        {"past the right edge", {900, 0}, {900, 400}},
        {"past the top edge", {0, -900}, {500, 50}},
        {"past the bottom edge", {0, 900}, {500, 750}},
        {"past a corner", {-900, 900}, {100, 750}},
    };
    for (const Case& c : cases) {
        // The qualification is needed because the new variable already hides the function of the
        // same name in its own initialiser. The same holds for resized below.
        const CropWindow moved = CropArithmetic::moved(start, c.translation, image);
        EXPECT_EQ(moved.center, c.expectedCenter) << c.name;
        EXPECT_EQ(moved.size, start.size) << c.name;
    }
    // A window wider than the image keeps its left side at 0.
    EXPECT_EQ(CropArithmetic::moved({{500, 400}, {1200, 100}}, {-300, 0}, image).center.x, 600);
}

// The centre stays fixed, so a drag counts twice: 200 + 2 * 50 = 300 and 200 + 2 * 25 = 250. Past
// the centre the size turns positive again: 200 - 2 * 150 = -100 becomes 100.
TEST(CropWindow, ResizingMirrorsThroughTheCentreAndClamps) {
    const SizeD image{1000, 1000};
    const CropWindow start{{500, 500}, {200, 200}};
    const PointD bottomRight{1, 1};
    const PointD topLeft{-1, -1};
    struct Case {
        const char* name;
        // The signs name the dragged corner. Multiplying the translation by them makes a drag away
        // from the centre grow the window at every corner, so (-50, -25) at the top left acts like
        // (50, 25) at the bottom right.
        PointD direction;
        PointD translation;
        SizeD expected;
    };
    const std::vector<Case> cases = {
        {"outwards a little", bottomRight, {50, 25}, {300, 250}},
        {"far outwards", bottomRight, {5000, 5000}, {1000, 1000}},
        {"inwards to the centre", bottomRight, {-100, -100}, {0, 0}},
        {"inwards past the centre", bottomRight, {-150, -130}, {100, 60}},
        {"top left outwards", topLeft, {-50, -25}, {300, 250}},
        {"top left dragged the wrong way", topLeft, {50, 25}, {100, 150}},
        {"top right", {1, -1}, {10, -10}, {220, 220}},
    };
    for (const Case& c : cases) {
        const CropWindow resized =
            CropArithmetic::resized(start, c.direction, c.translation, image);
        EXPECT_EQ(resized.size, c.expected) << c.name;
        EXPECT_EQ(resized.center, start.center) << c.name;
    }
    // Off centre: each axis is cut where the nearer edge is.
    const CropWindow nearCorner{{100, 900}, {50, 50}};
    EXPECT_EQ(CropArithmetic::resized(nearCorner, bottomRight, {500, 500}, image).size,
              (SizeD{200, 200}));
}

// Both examples fit a margin of 15 on each axis, with the smaller ratio deciding. In the first,
// 654 - 15 = 639 would allow a scale of 1, but 895 - 15 = 880 allows only 880 / 1760. In the
// second the width decides.
TEST(CropWindow, FitScaleLeavesAMargin) {
    EXPECT_DOUBLE_EQ(fitScale({654, 895}, {639, 1760}), 880.0 / 1760.0);
    EXPECT_DOUBLE_EQ(fitScale({415, 1015}, {2000, 1000}), 400.0 / 2000.0);
}

TEST(WorkingCopy, LongerSideBecomes700) {
    struct Case {
        SizeD source;
        std::optional<SizeD> expected;
    };
    // No size means that no resized copy is called for: the longer side is 700 already, or a side
    // is 0. Otherwise both sides are multiplied by 700 / longer side, so 350 x 200 doubles.
    const std::vector<Case> cases = {
        {{1400, 700}, SizeD{700, 350}}, {{700, 300}, std::nullopt},     // already reduced
        {{300, 700}, std::nullopt},     {{350, 200}, SizeD{700, 400}},  // enlarged
        {{1000, 3}, SizeD{700, 2}},                                     // 2.1 rounds down
        {{1400, 7}, SizeD{700, 4}},                                     // 3.5 rounds away from zero
        {{0, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorkingCopy::size(c.source), c.expected)
            << c.source.width << "x" << c.source.height;
    }
}

// The radius scales with the width, so the blur covers the same share of the picture in both
// sizes: 10 * 700 / 1400 = 5. Converting back must give the source value again, also for the
// uneven numbers in the last row.
TEST(WorkingCopy, BlurConvertsBothWays) {
    struct Case {
        double blur;
        double sourceWidth;
        double copyWidth;
        double inCopy;
    };
    const std::vector<Case> cases = {
        {10, 1400, 700, 5},
        {10, 350, 700, 20},
        {10, 700, 700, 10},
        {0, 1400, 700, 0},
        {3.3, 1234, 700, 3.3 / 1234 * 700},
    };
    for (const Case& c : cases) {
        const double inCopy = WorkingCopy::blurInCopy(c.blur, c.sourceWidth, c.copyWidth);
        EXPECT_DOUBLE_EQ(inCopy, c.inCopy);
        EXPECT_DOUBLE_EQ(WorkingCopy::blurInSource(inCopy, c.sourceWidth, c.copyWidth), c.blur);
    }
}

// The shorter side becomes 700 and the longer one is rounded to a whole number, so the two axes
// can have slightly different factors. For 500 x 501 x uses 700 / 500 = 1.4 while y uses 701 /
// 501. toFrame has to divide by the same factor per axis, or positions would drift on each round
// trip.
TEST(PositionScale, ShowsTheShorterSideAt700AndRoundTrips) {
    struct Case {
        SizeD frame;
        SizeD shown;
        PointD position;
        PointD onSliders;
    };
    const std::vector<Case> cases = {
        {{2000, 1000}, {1400, 700}, {100, 50}, {70, 35}},
        {{1000, 2000}, {700, 1400}, {-100, 400}, {-70, 280}},
        {{3333, 1111}, {2100, 700}, {0, 0}, {0, 0}},
        // Longer side at most 700: the frame is shown enlarged.
        {{600, 400}, {1050, 700}, {60, -40}, {105, -70}},
        {{700, 700}, {700, 700}, {12.5, 7.25}, {12.5, 7.25}},
        {{500, 501}, {700, 701}, {1, 1}, {1.4, 701.0 / 501.0}},  // 701.4 rounds down
    };
    for (const Case& c : cases) {
        const PositionScale scale = PositionScale::forFrame(c.frame);
        EXPECT_EQ(scale.shown, c.shown) << c.frame.width << "x" << c.frame.height;
        const PointD shown = scale.toShown(c.position);
        EXPECT_DOUBLE_EQ(shown.x, c.onSliders.x);
        EXPECT_DOUBLE_EQ(shown.y, c.onSliders.y);
        const PointD back = scale.toFrame(shown);
        EXPECT_DOUBLE_EQ(back.x, c.position.x);
        EXPECT_DOUBLE_EQ(back.y, c.position.y);
    }
}

// Colours between the first and the last are dropped, so red, white, yellow is kept as red and
// yellow. A single colour fills both places, and an empty list falls back to blue and green. The
// type passes through unchanged.
TEST(GradientChoice, TakesTheFirstAndLastColourAndStoresTwo) {
    const Rgba red{1, 0, 0, 1};
    const Rgba yellow{1, 1, 0, 1};
    const Rgba white{1, 1, 1, 1};
    struct Case {
        std::vector<Rgba> colors;
        Rgba first;
        Rgba second;
    };
    const std::vector<Case> cases = {
        {{red}, red, red},
        {{red, yellow}, red, yellow},
        {{red, white, yellow}, red, yellow},
        {{}, standard_colors::kBlue, standard_colors::kGreen},
    };
    for (const Case& c : cases) {
        const GradientChoice choice = GradientChoice::fromColors(c.colors, 2);
        EXPECT_EQ(choice.color1, c.first);
        EXPECT_EQ(choice.color2, c.second);
        EXPECT_EQ(choice.type, 2);
        EXPECT_EQ(choice.colors(), (std::vector<Rgba>{c.first, c.second}));
    }
}

}  // namespace
}  // namespace testing
}  // namespace corvisto
