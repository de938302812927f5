// The text sheet's view model over real pictures: opening, previews (empty text, missing font,
// the newest values last), reset, and what "checkmark" and closing hand back.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <optional>
#include <vector>

#include "AppFixture.h"
#include "layer_editors/ColorConversion.h"
#include "layer_editors/OverlayPreview.h"
#include "layer_editors/TextGeneratorViewModel.h"

namespace corvisto::testing {
namespace {

// Runs the text sheet's model without any QML: start() gives it a picture, a layer and two
// callbacks, setters change the layer, and previews follow asynchronously. Tests wait with
// settled() before they look at a preview, but read layer values straight after a setter because
// those change at once. Where the pixels matter, the expected picture is computed from the model's
// final layer with the same overlay_sheet functions. Results records which callback received a
// layer, which tells confirming from closing.
QImage plainPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(128, 128, 128));
    return picture;
}

// Whether every pixel is the plain picture's grey (nothing drawn on it).
bool isBare(const QImage& preview) {
    for (int y = 0; y < preview.height(); ++y) {
        for (int x = 0; x < preview.width(); ++x) {
            const QColor pixel = preview.pixelColor(x, y);
            // The picture is scaled for the preview, so a difference of up to 2 still counts as
            // the plain grey.
            if (std::abs(pixel.red() - 128) > 2 || std::abs(pixel.blue() - 128) > 2) {
                return false;
            }
        }
    }
    return true;
}

// A model that failed to open is not ready, so this waits in vain and returns false. The test
// without a picture checks hasFailed() directly instead.
bool settled(TextGeneratorViewModel& model) {
    return waitFor([&] { return model.isReady() && model.isPreviewIdle(); });
}

// Confirming fills the first list and closing without confirming fills the second, so the list
// sizes show both which path ran and how often.
struct Results {
    std::vector<TextLayer> generated;
    std::vector<TextLayer> kept;
};

void start(TextGeneratorViewModel& model, const QImage& picture, TextLayer layer,
           Results& results) {
    model.start(
        picture, std::move(layer), [&](const TextLayer& l) { results.generated.push_back(l); },
        [&](const TextLayer& l) { results.kept.push_back(l); });
}

TEST(TextGeneratorViewModel, OpensANewLayerAtItsStartingPlaceWithSlidersForThePicture) {
    TextGeneratorViewModel model;
    Results results;
    // The numbers follow from the 1200 × 2400 picture: the layer starts 50 above the middle height
    // of 1200, and the sliders end 100 short of each side, at 1100 and 2300. The preview keeps the
    // 1:2 proportions at 250 × 500.
    start(model, plainPicture(1200, 2400), TextLayer{}, results);
    EXPECT_EQ(model.xPosition(), 400);
    EXPECT_EQ(model.yPosition(), 1150);
    EXPECT_EQ(model.xPositionTo(), 1100);
    EXPECT_EQ(model.yPositionTo(), 2300);
    EXPECT_EQ(model.rotationFrom(), -3.15);
    EXPECT_EQ(model.fontSizeTo(), 150);
    EXPECT_EQ(model.opacityFrom(), 0.5);
    ASSERT_TRUE(settled(model));
    ASSERT_TRUE(model.hasPreview());
    EXPECT_EQ(model.preview().size(), QSize(250, 500));
    EXPECT_FALSE(isBare(model.preview())) << "the default text is drawn";
}

TEST(TextGeneratorViewModel, EmptyTextKeepsTheLastPreview) {
    TextGeneratorViewModel model;
    Results results;
    start(model, plainPicture(400, 300), TextLayer{}, results);
    ASSERT_TRUE(settled(model));
    const QImage before = model.preview();
    const int count = model.previewCount();

    model.setText("");
    // Read without waiting: a request would make the model busy right away, so being idle here
    // means that none was made.
    EXPECT_TRUE(model.isPreviewIdle()) << "no preview is asked for";
    // Other changes must not ask for a preview either while the text is empty.
    model.setXPosition(10);
    EXPECT_TRUE(model.isPreviewIdle());
    EXPECT_EQ(model.previewCount(), count);
    EXPECT_EQ(model.preview(), before);

    // The first text that is not empty starts previews again.
    model.setText("Hi");
    ASSERT_TRUE(settled(model));
    EXPECT_GT(model.previewCount(), count);
}

TEST(TextGeneratorViewModel, FontThatIsNotInstalledDrawsNothingAndSaysSo) {
    TextGeneratorViewModel model;
    Results results;
    start(model, plainPicture(400, 300), TextLayer{}, results);
    ASSERT_TRUE(settled(model));
    EXPECT_TRUE(model.fontInstalled());
    EXPECT_FALSE(isBare(model.preview()));

    QSignalSpy changes(&model, &TextGeneratorViewModel::layerChanged);
    // Unlike empty text, a missing font does lead to a new preview, which replaces the drawn text
    // with the bare picture.
    model.setFontName("No Such Font Family At All");
    EXPECT_FALSE(model.fontInstalled());
    EXPECT_EQ(changes.count(), 1);
    ASSERT_TRUE(settled(model));
    EXPECT_TRUE(isBare(model.preview()));

    // This family has to be installed on the machine that runs the test.
    model.setFontName("DejaVu Sans");
    EXPECT_TRUE(model.fontInstalled());
    ASSERT_TRUE(settled(model));
    EXPECT_FALSE(isBare(model.preview()));
}

TEST(TextGeneratorViewModel, BurstOfChangesEndsOnAPreviewOfTheNewestValues) {
    TextGeneratorViewModel model;
    Results results;
    const QImage picture = plainPicture(600, 400);
    start(model, picture, TextLayer{}, results);
    ASSERT_TRUE(settled(model));
    // The loop makes 80 changes without waiting in between, so they pile up while a preview is
    // being made. It ends at x 400 and rotation 2.0, the values the last preview has to show.
    const int before = model.previewCount();
    for (int step = 1; step <= 40; ++step) {
        model.setXPosition(10.0 * step);
        model.setRotation(step * 0.05);
    }
    ASSERT_TRUE(settled(model));
    // Far fewer previews than changes, and the last one shows the last values.
    EXPECT_LT(model.previewCount() - before, 40);
    const auto expected =
        overlay_sheet::textPreview(model.layer(), *overlay_sheet::backgroundImage(picture));
    ASSERT_TRUE(expected);
    // The pictures must be identical, so a preview of an earlier step, even one slightly off,
    // would not pass.
    EXPECT_EQ(model.preview(), *expected);
}

TEST(TextGeneratorViewModel, ThePreviewFollowsTypingPastThePicturesEdge) {
    // Runs on an opaque and on a fully transparent picture, since text cut off at the edge has to
    // draw on both.
    for (const QColor fill : {QColor(128, 128, 128), QColor(Qt::transparent)}) {
        QImage picture(1400, 2800, QImage::Format_ARGB32_Premultiplied);
        picture.fill(fill);
        TextGeneratorViewModel model;
        Results results;
        start(model, picture, TextLayer{}, results);
        ASSERT_TRUE(settled(model));
        const QString typed = "Hello Corvisto! More words";
        // Imitates typing: each pass sets the text one character longer, from "H" to the full
        // line, without waiting for previews.
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            model.setText(typed.left(length));
        }
        ASSERT_TRUE(settled(model));
        const auto expected =
            overlay_sheet::textPreview(model.layer(), *overlay_sheet::backgroundImage(picture));
        ASSERT_TRUE(expected) << "the whole text draws, cut at the edge";
        EXPECT_EQ(model.preview(), *expected) << fill.alpha();
    }
}

TEST(TextGeneratorViewModel, ResetRestoresTheValuesAtOpening) {
    TextLayer stored;
    // The layer already has a place, so opening must not move it to the starting place of a new
    // one.
    stored.xPosition = 30;
    stored.yPosition = 0;
    stored.text = "Stored";
    TextGeneratorViewModel model;
    Results results;
    start(model, plainPicture(1200, 2400), stored, results);
    EXPECT_EQ(model.xPosition(), 30) << "a placed layer keeps its place, even at y 0";
    EXPECT_EQ(model.yPosition(), 0);
    ASSERT_TRUE(settled(model));

    model.setText("Changed");
    model.setXPosition(500);
    model.setFontSize(140);
    model.setHasBackground(true);
    model.setTextColor(Qt::red);
    // Goes back to the layer passed to start(), not to general defaults: the text is "Stored"
    // again and x is 30. The fields the test left alone in that layer return to the values it came
    // with, such as font size 75 and cyan.
    model.reset();
    EXPECT_EQ(model.text(), "Stored");
    EXPECT_EQ(model.xPosition(), 30);
    EXPECT_EQ(model.fontSize(), 75);
    EXPECT_FALSE(model.hasBackground());
    EXPECT_EQ(model.textColor(), toQColor(standard_colors::kCyan));
    // The id must survive, since it ties the edited layer to the stored one.
    EXPECT_EQ(model.layer().id, stored.id);
}

TEST(TextGeneratorViewModel, CheckmarkHandsOverOnceClosingKeepsTheEdits) {
    TextLayer stored;
    stored.text = "Stored";
    {
        TextGeneratorViewModel model;
        Results results;
        start(model, plainPicture(400, 300), stored, results);
        // No preview is waited for, so confirming has to hand over the newest text even if it was
        // never shown.
        model.setText("Confirmed");
        model.confirm();
        // The model must remember that it has confirmed, or this call would report the same layer
        // a second time through the other callback.
        model.dismiss();  // the sheet closes after "checkmark"
        ASSERT_EQ(results.generated.size(), 1U);
        EXPECT_TRUE(results.kept.empty());
        EXPECT_EQ(results.generated[0].text, "Confirmed");
        EXPECT_EQ(results.generated[0].id, stored.id);
    }
    {
        TextGeneratorViewModel model;
        Results results;
        start(model, plainPicture(400, 300), stored, results);
        model.setXPosition(77);
        // Closing without confirming still hands the edited layer over, through the second
        // callback only.
        model.dismiss();
        EXPECT_TRUE(results.generated.empty());
        ASSERT_EQ(results.kept.size(), 1U);
        EXPECT_EQ(results.kept[0].xPosition, 77) << "xmark does not undo";
    }
}

TEST(TextGeneratorViewModel, WithoutAPictureTheSheetOffersNoControls) {
    TextGeneratorViewModel model;
    Results results;
    start(model, QImage(), TextLayer{}, results);
    // The failure is known as soon as start() returns, so no waiting is needed.
    EXPECT_TRUE(model.hasFailed());
    EXPECT_FALSE(model.isReady());
    EXPECT_EQ(model.xPosition(), 0) << "nothing to place it on";
}

}  // namespace
}  // namespace corvisto::testing
