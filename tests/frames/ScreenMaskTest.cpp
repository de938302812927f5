// The mask saved with an imported frame: screens left where they were found keep their
// detected outline, nudged ones keep it inside their new corners, far moved ones are quads.
#include <gtest/gtest.h>

#include <string>

#include "frames/ScreenMask.h"
#include "frames/TestFrames.h"

namespace corvisto {
namespace {

using frames::ScreenCorners;

testing::DrawnFrame drawnPhone() {
    testing::FrameArt art;
    art.devices = {testing::placedUpright(testing::phoneArt(), 220, 40, 1.6)};
    return testing::drawFrame(art);
}

class ScreenMaskTest : public ::testing::Test {
protected:
    // `m_drawn` is already filled by its initialiser when this runs. A failed assertion here keeps
    // the test body from running, so `found()` can rely on there being one screen.
    void SetUp() override {
        auto detection = frames::detectScreens(m_drawn.picture);
        ASSERT_TRUE(detection && detection->screens.size() == 1u);
        m_detection = std::move(*detection);
    }

    std::vector<std::uint8_t> maskFor(const ScreenCorners& screen) const {
        return frames::maskForScreens(m_detection.width, m_detection.height, {screen},
                                      &m_detection);
    }

    // Coordinates are cut down to whole pixels, so the point must lie inside the picture.
    int at(const std::vector<std::uint8_t>& mask, PointD point) const {
        return mask[static_cast<std::size_t>(point.y) * m_detection.width +
                    static_cast<std::size_t>(point.x)];
    }

    const ScreenCorners& found() const { return m_detection.screens[0].corners; }

    testing::DrawnFrame m_drawn = drawnPhone();
    frames::ScreenDetection m_detection;
};

TEST_F(ScreenMaskTest, TheOutlineFollowsHowFarTheCornersMoved) {
    const ScreenCorners& f = found();
    const auto shifted = [&](double dx, double dy) {
        return ScreenCorners{{f.tl.x + dx, f.tl.y + dy},
                             {f.tr.x + dx, f.tr.y + dy},
                             {f.br.x + dx, f.br.y + dy},
                             {f.bl.x + dx, f.bl.y + dy}};
    };
    ScreenCorners nudged = f;
    // The left side now slants from 10 pixels in at the top to 0 at the bottom. Twenty pixels down
    // a screen about 300 high it still lies some 9 pixels in, so a point 3 pixels in falls
    // outside.
    nudged.tl.x += 10;
    const PointD middle{(f.tl.x + f.br.x) / 2, (f.tl.y + f.br.y) / 2};
    // Just inside the bottom-right corner point: outside the rounded screen, inside its quad.
    const PointD roundedCorner{f.br.x - 1.5, f.br.y - 1.5};
    // Inside the found screen, left of the nudged left side.
    const PointD leftOfNudgedSide{f.tl.x + 3, f.tl.y + 20};
    // A shift of 40 pixels fills the rounded corner, as the mask becomes a plain quad, and leaves
    // the fixed point on the left uncovered.
    const struct {
        std::string name;
        ScreenCorners screen;
        int roundedCorner;
        int leftOfNudgedSide;
    } cases[] = {
        {"AsFound", f, 0, 255},
        {"OneCornerNudged", nudged, 0, 0},
        {"MovedFar", shifted(40, 0), 255, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto mask = maskFor(test.screen);
        // The centre and corner probes follow the screen sideways only, which suffices while no
        // case moves it vertically.
        const PointD centre{middle.x + test.screen.tl.x - f.tl.x, middle.y};
        EXPECT_EQ(at(mask, centre), 255);
        const PointD corner{roundedCorner.x + test.screen.br.x - f.br.x, roundedCorner.y};
        EXPECT_EQ(at(mask, corner), test.roundedCorner);
        EXPECT_EQ(at(mask, leftOfNudgedSide), test.leftOfNudgedSide);
    }
}

TEST_F(ScreenMaskTest, AsFoundItIsTheTrueMask) {
    const auto mask = maskFor(found());
    double both = 0;
    double either = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        both += std::min(mask[i] / 255.0, static_cast<double>(m_drawn.mask[i]));
        either += std::max(mask[i] / 255.0, static_cast<double>(m_drawn.mask[i]));
    }
    // The drawn phone always has screen pixels, so the union is above zero.
    EXPECT_GE(both / either, 0.99);
}

}  // namespace
}  // namespace corvisto
