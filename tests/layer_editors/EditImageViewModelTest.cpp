// The image adjustments sheet's model on generated pictures: the working copy and its blur,
// the preview following the values, bursts, "Reset" and the values "Apply" hands back.
#include <gtest/gtest.h>

#include <QImage>
#include <optional>
#include <vector>

#include "app/AppFixture.h"
#include "layer_editors/EditImageViewModel.h"

namespace corvisto::testing {
namespace {

/// A loader of a flat picture of `width` × `height` in one colour (components 0...1).
EditImageViewModel::PictureLoader flatPicture(int width, int height, Rgba color) {
    return [=]() -> std::optional<Image> {
        return Image::color(color).cropped({0, 0, double(width), double(height)});
    };
}

/// Starts `model` and waits for its first preview.
void startAndSettle(EditImageViewModel& model, EditImageViewModel::PictureLoader load,
                    const ImageAdjustments& start, bool allowBlur,
                    EditImageViewModel::Applied applied = {}) {
    model.start(std::move(load), start, allowBlur, std::move(applied));
    ASSERT_TRUE(waitFor([&] { return model.hasPreview() && model.isPreviewIdle(); }));
}

TEST(EditImageViewModel, WorkingCopyIs700PixelsAndBlurCountsInIt) {
    struct Case {
        int width;
        int height;
        SizeD copy;
        double blurInSheet;
    };
    const std::vector<Case> cases = {
        {1400, 700, {700, 350}, 5},  // reduced
        {700, 300, {700, 300}, 10},  // already 700: kept, blur unchanged
        {350, 200, {700, 400}, 20},  // enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EditImageViewModel model;
        ImageAdjustments start;
        start.blur = 10;
        std::optional<ImageAdjustments> applied;
        startAndSettle(model, flatPicture(c.width, c.height, {0.5, 0.5, 0.5, 1}), start, true,
                       [&](const ImageAdjustments& values) { applied = values; });
        EXPECT_EQ(model.copySize(), c.copy);
        EXPECT_DOUBLE_EQ(model.blur(), c.blurInSheet);
        EXPECT_EQ(model.preview().size(), QSize(int(c.copy.width), int(c.copy.height)));
        model.apply();
        ASSERT_TRUE(applied);
        EXPECT_DOUBLE_EQ(applied->blur, 10);  // back in pixels of the picture
    }
}

TEST(EditImageViewModel, PreviewFollowsTheValuesAndABurstEndsOnTheLast) {
    EditImageViewModel model;
    startAndSettle(model, flatPicture(200, 100, {0.2, 0.4, 0.6, 1}), ImageAdjustments{}, false);
    // The default hue (180.4) and neutral controls keep the colour within a step.
    const QColor first = model.preview().pixelColor(10, 10);
    EXPECT_NEAR(first.red(), 51, 2);
    EXPECT_NEAR(first.green(), 102, 2);
    EXPECT_NEAR(first.blue(), 153, 2);

    const int before = model.previewCount();
    for (int step = 1; step <= 50; ++step) {
        model.setBrightness(step * 0.004);  // ends at 0.2
    }
    ASSERT_TRUE(waitFor([&] { return model.isPreviewIdle(); }));
    EXPECT_LE(model.previewCount() - before, 2);
    const QColor last = model.preview().pixelColor(10, 10);
    EXPECT_NEAR(last.red(), 51 + 51, 2);
    EXPECT_NEAR(last.blue(), 153 + 51, 2);
}

TEST(EditImageViewModel, ResetGoesBackToTheDefaultsAndPreviewsThem) {
    EditImageViewModel model;
    ImageAdjustments start{0.1, 1.1, 0.7, 4, 90};
    startAndSettle(model, flatPicture(700, 350, {0.5, 0.5, 0.5, 1}), start, true);
    EXPECT_DOUBLE_EQ(model.hue(), 90);
    const int before = model.previewCount();
    model.reset();
    ASSERT_TRUE(waitFor([&] { return model.isPreviewIdle() && model.previewCount() > before; }));
    EXPECT_EQ(model.result(), ImageAdjustments{});
    EXPECT_NEAR(model.preview().pixelColor(5, 5).red(), 128, 2);
}

TEST(EditImageViewModel, APictureThatCannotBeMadeFails) {
    EditImageViewModel model;
    bool applied = false;
    model.start([]() -> std::optional<Image> { return std::nullopt; }, ImageAdjustments{}, false,
                [&](const ImageAdjustments&) { applied = true; });
    ASSERT_TRUE(waitFor([&] { return model.hasFailed(); }));
    EXPECT_FALSE(model.isReady());
    model.apply();
    EXPECT_FALSE(applied);
}

}  // namespace
}  // namespace corvisto::testing
