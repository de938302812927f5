// A point of the rendered picture taken back to the frame: each of the render's steps undone,
// and the screen found under it.
#include <gtest/gtest.h>

#include <numbers>

#include "render/PreviewPoint.h"

namespace corvisto {
namespace {

using RenderGeometry::framePointAt;
using RenderGeometry::screenAtFramePoint;

TEST(PreviewPoint, EachStepOfTheRenderIsUndone) {
    const SizeD frame{200, 100};
    struct Case {
        const char* name;
        MockupRenderConfiguration configuration;
        PointD picture;
        PointD expected;
    };
    const auto with = [](auto change) {
        MockupRenderConfiguration configuration;
        change(configuration);
        return configuration;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {0.25, 0.5}, {0.25, 0.5}},
        {"flip mirrors", with([](auto& c) { c.flip = true; }), {0.25, 0.5}, {0.75, 0.5}},
        {"position moves right and down",
         with([](auto& c) {
             c.position = {20, 10};
         }),
         {0.6, 0.6},
         {0.5, 0.5}},
        // A quarter turn counter-clockwise puts what was right of the centre above it.
        {"rotation turns about the centre",
         with([](auto& c) { c.rotation = std::numbers::pi / 2; }),
         {0.5, 0.25},
         {0.625, 0.5}},
        // The right half kept (stored bottom-left): the picture's left edge is the middle.
        {"crop keeps a part",
         with([](auto& c) {
             c.cropRect = {100, 0, 100, 100};
         }),
         {0, 0.5},
         {0.5, 0.5}},
        {"flip then crop",
         with([](auto& c) {
             c.flip = true;
             c.cropRect = {100, 0, 100, 100};
         }),
         {0.5, 0.5},
         {0.25, 0.5}},
    };
    for (const Case& c : cases) {
        const PointD found = framePointAt(c.picture, c.configuration, frame, frame);
        EXPECT_NEAR(found.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(found.y, c.expected.y, 1e-9) << c.name;
    }
}

TEST(PreviewPoint, TheScreenUnderAPointIsFoundByItsCornersNotItsBox) {
    Mockup mockup;
    const auto screen = [](const char* id, Point tl, Point tr, Point br, Point bl) {
        return std::make_shared<Layer>(
            Layer{id, "SCREENSHOT", 1, CornerPosition{"c", tl, tr, br, bl}, std::nullopt});
    };
    // Two slanted screens whose boxes overlap in the middle.
    mockup.layers = {
        screen("left", {"", 0.1, 0.1}, {"", 0.5, 0.1}, {"", 0.3, 0.9}, {"", 0.0, 0.9}),
        screen("right", {"", 0.5, 0.1}, {"", 0.9, 0.1}, {"", 0.7, 0.9}, {"", 0.3, 0.9}),
    };
    EXPECT_EQ(screenAtFramePoint(mockup, {0.2, 0.5}), "left");
    EXPECT_EQ(screenAtFramePoint(mockup, {0.45, 0.8}), "right");
    EXPECT_EQ(screenAtFramePoint(mockup, {0.95, 0.5}), std::nullopt);
}

}  // namespace
}  // namespace corvisto
