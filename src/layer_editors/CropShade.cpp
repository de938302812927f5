/*
 * Turns a stored crop into the picture a sheet shows with the cut-away part dimmed. baseFrameOf()
 * gives the pixel size the crop is measured against, keptFraction() turns the crop into fractions
 * of it, and dimmedOutside() applies them to an image of whatever size.
 */
#include "layer_editors/CropShade.h"

#include <QPainter>
#include <QRegion>

#include "ui_support/MockupDocument.h"

namespace corvisto {
namespace {

const QRectF kWhole(0, 0, 1, 1);

}  // namespace

SizeD baseFrameOf(const MockupDocument& document) {
    const QSize frame = document.frameSize();
    return {static_cast<double>(frame.width()), static_cast<double>(frame.height())};
}

QRectF keptFraction(const RectD& cropRect, SizeD baseFrame) {
    if (cropRect.isZero() || baseFrame.width <= 0 || baseFrame.height <= 0) {
        return kWhole;
    }
    // The y axis is turned over here: in a frame 1000 high, a crop with y 100 and height 300
    // starts at (1000 - 400) / 1000 = 0.6 from the top.
    const QRectF kept(cropRect.x / baseFrame.width,
                      (baseFrame.height - (cropRect.y + cropRect.height)) / baseFrame.height,
                      cropRect.width / baseFrame.width, cropRect.height / baseFrame.height);
    return kept.intersected(kWhole);
}

QImage dimmedOutside(const QImage& image, const QRectF& kept) {
    if (image.isNull() || kept.contains(kWhole)) {
        return image;
    }
    QImage dimmed = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect keptPixels(qRound(kept.x() * image.width()), qRound(kept.y() * image.height()),
                           qRound(kept.width() * image.width()),
                           qRound(kept.height() * image.height()));
    QPainter painter(&dimmed);
    // The kept pixels are clipped out, so the fill below leaves them as they are.
    painter.setClipRegion(QRegion(dimmed.rect()).subtracted(QRegion(keptPixels)));
    painter.fillRect(dimmed.rect(), QColor(0, 0, 0, 140));
    return dimmed;
}

}  // namespace corvisto
