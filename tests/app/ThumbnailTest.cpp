// How a decoded thumbnail is fitted to the size an Image element asks for.
#include <gtest/gtest.h>

#include <QImage>

#include "app/ThumbnailImageProvider.h"

namespace corvisto {
namespace {

struct FitCase {
    const char* name;
    QSize image;
    QSize requested;
    QSize expected;
};

TEST(ScaledThumbnail, CoversTheRequestedSizeAndNeverGrows) {
    const FitCase cases[] = {
        {"width only (sourceSize.width)", {512, 512}, {360, 0}, {360, 360}},
        {"width only, landscape", {600, 400}, {360, 0}, {360, 240}},
        {"height only", {512, 256}, {0, 100}, {200, 100}},
        {"both sides: covers them", {512, 256}, {100, 100}, {200, 100}},
        {"nothing asked", {512, 512}, {0, 0}, {512, 512}},
        {"invalid size", {512, 512}, {-1, -1}, {512, 512}},
        {"larger than the image", {100, 80}, {360, 0}, {100, 80}},
        {"exactly the image", {100, 80}, {100, 80}, {100, 80}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.image, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        const QImage scaled = scaledThumbnail(image, c.requested);
        EXPECT_FALSE(scaled.isNull());
        EXPECT_EQ(scaled.size(), c.expected);
    }
    EXPECT_TRUE(scaledThumbnail(QImage(), {100, 100}).isNull());
}

}  // namespace
}  // namespace corvisto
