// The preview surface: the fitting arithmetic, and real windows offscreen showing images of
// every shape fitted and centred on grey.
#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>
#include <vector>

#include "editor/PreviewSurface.h"

namespace corvisto::testing {
namespace {

// Checks the fitting arithmetic from a table of sizes, then checks PreviewSurface by its pixels.
// The window tests build a Surface, hand its PreviewSurface an image and call grab, which renders
// a frame and returns it as a picture to sample. Setting an image shows nothing by itself: the
// tests see a change, and a rise in the upload count, after the next grab. The order of setImage
// and grab calls is therefore part of what the last test checks.
struct FitCase {
    SizeD image;
    SizeD area;
    RectD expected;
};

TEST(FittedRect, ScalesToTheTighterSideAndCentres) {
    // In the first case the sides allow scales of 200/100 = 2 and 400/50 = 8. The smaller one
    // wins, giving 200 × 100, and the spare height of 300 is split into 150 above and below. A
    // zero side in the image or the area gives an empty rectangle.
    const std::vector<FitCase> cases = {
        {{100, 50}, {200, 400}, {0, 150, 200, 100}},   // wide image, tall area: grey above/below
        {{50, 100}, {400, 200}, {150, 0, 100, 200}},   // tall image, wide area: grey left/right
        {{10, 10}, {300, 200}, {50, 0, 200, 200}},     // small image enlarged
        {{4000, 2000}, {400, 200}, {0, 0, 400, 200}},  // same proportions, reduced
        {{0, 10}, {300, 200}, {}},                     // no image
        {{10, 10}, {0, 200}, {}},                      // no area
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(fittedRect(c.image, c.area), c.expected)
            << c.image.width << "x" << c.image.height << " in " << c.area.width << "x"
            << c.area.height;
    }
}

QImage filled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

// The grey must match exactly, so a pixel blended with the picture's edge does not count, while
// isRed leaves a few steps for rounding.
bool isGrey(QColor c) {
    return c.red() == 209 && c.green() == 209 && c.blue() == 209;
}
bool isRed(QColor c) {
    return c.red() > 250 && c.green() < 5 && c.blue() < 5;
}

/// A surface filling an offscreen window of the given size.
class Surface {
public:
    Surface(int width, int height) : m_surface(m_window.contentItem()) {
        m_window.resize(width, height);
        m_surface.setSize(QSizeF(width, height));
        m_window.show();
        // Waits for the window to be exposed, so that grabs work on a shown window. It is an
        // EXPECT because a fatal assertion cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    PreviewSurface& surface() { return m_surface; }
    QImage grab() { return m_window.grabWindow(); }

private:
    // Declared before the surface, which is constructed on this window's content item and must be
    // destroyed before it.
    QQuickWindow m_window;
    PreviewSurface m_surface;
};

// The points are window pixels just inside and outside the fitted edges. In the tall window the
// picture covers rows 150 to 249, so rows 151 and 248 are red while 145 and 255 are grey.
struct ShowCase {
    const char* name;
    QSize window;
    QSize image;
    std::vector<QPoint> red;
    std::vector<QPoint> grey;
};

TEST(PreviewSurface, DrawsTheImageFittedAndCentredOnGrey) {
    const std::vector<ShowCase> cases = {
        {"wide image in a tall window",
         {200, 400},
         {100, 50},
         {{1, 151}, {198, 248}, {100, 200}},
         {{100, 145}, {100, 255}, {5, 5}}},
        {"tall image in a wide window",
         {400, 200},
         {50, 100},
         {{151, 1}, {248, 198}, {200, 100}},
         {{145, 100}, {255, 100}, {5, 5}}},
        {"small image enlarged",
         {300, 200},
         {10, 10},
         {{51, 1}, {248, 198}},
         {{45, 100}, {255, 100}}},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Surface view(c.window.width(), c.window.height());
        view.surface().setImage(filled(c.image.width(), c.image.height(), Qt::red));
        const QImage shown = view.grab();
        // The sample points are valid only if the grab has one pixel per window unit.
        ASSERT_EQ(shown.size(), c.window);
        for (const QPoint& p : c.red) {
            EXPECT_TRUE(isRed(shown.pixelColor(p))) << p.x() << "," << p.y();
        }
        for (const QPoint& p : c.grey) {
            EXPECT_TRUE(isGrey(shown.pixelColor(p))) << p.x() << "," << p.y();
        }
    }
}

TEST(PreviewSurface, TheTransparentPartsOfTheImageShowWhereItEnds) {
    Surface view(400, 200);
    // The picture is fitted to columns 150 to 249, so column 200 lies in it and column 145 beside
    // it.
    view.surface().setImage(filled(50, 100, Qt::transparent));
    const QImage shown = view.grab();
    EXPECT_EQ(shown.pixelColor(200, 100), QColor(Qt::white)) << "inside the picture";
    EXPECT_TRUE(isGrey(shown.pixelColor(145, 100))) << "outside it";

    view.surface().setImage(QImage());
    EXPECT_TRUE(isGrey(view.grab().pixelColor(200, 100))) << "no picture, no white area";
}

TEST(PreviewSurface, UploadsOncePerNewImageAndShowsTheLatest) {
    Surface view(100, 100);
    EXPECT_TRUE(isGrey(view.grab().pixelColor(50, 50)));  // nothing yet: grey only
    EXPECT_EQ(view.surface().uploadCount(), 0);

    const QImage red = filled(20, 20, Qt::red);
    view.surface().setImage(red);
    view.grab();
    view.surface().setImage(red);  // the same image again is no new image
    view.grab();
    view.grab();  // frames without a new image upload nothing
    EXPECT_EQ(view.surface().uploadCount(), 1);

    // Several images before one frame: the frame shows the latest.
    view.surface().setImage(filled(20, 20, Qt::green));
    // Green is replaced before a frame is drawn, so the count rises from 1 to 2 and not to 3.
    view.surface().setImage(filled(20, 20, Qt::blue));
    const QColor shown = view.grab().pixelColor(50, 50);
    EXPECT_EQ(shown, QColor(Qt::blue));
    EXPECT_EQ(view.surface().uploadCount(), 2);

    view.surface().setImage(QImage());
    EXPECT_TRUE(isGrey(view.grab().pixelColor(50, 50)));
}

}  // namespace
}  // namespace corvisto::testing
