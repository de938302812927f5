// Pixel copies between libvips rasters and QImages.
#include "ui_support/RasterImage.h"

#include <QBuffer>
#include <cstring>
#include <span>

namespace corvisto {

QImage toQImage(const Raster& raster) {
    // Both formats are straight-alpha RGBA in byte order, differing only in component width;
    // premultiplying is left to the conversion below.
    const QImage::Format format =
        raster.depth() == ComponentDepth::Sixteen ? QImage::Format_RGBA64 : QImage::Format_RGBA8888;
    const auto bytes = raster.bytes();
    // Wraps the raster's memory only for the conversion, which makes a copy of its own.
    const QImage view(bytes.data(), raster.width(), raster.height(),
                      static_cast<qsizetype>(raster.bytesPerRow()), format);
    return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<QImage> toQImage(const Image& image) {
    const auto raster = renderRaster(image);
    if (!raster) {
        return std::nullopt;
    }
    return toQImage(*raster);
}

std::optional<Raster> toRaster(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
    ByteVector packed(static_cast<std::size_t>(straight.width()) * straight.height() * 4);
    const auto rowBytes = static_cast<std::size_t>(straight.width()) * 4;
    for (int y = 0; y < straight.height(); ++y) {
        // Rows are copied one by one because a QImage's stride may be wider than its pixels, while
        // the packed buffer has no gaps. An image 300 wide and 200 high takes 1200 bytes per row
        // and 240000 in all, row 2 starting at byte 2400.
        std::memcpy(packed.data() + rowBytes * static_cast<std::size_t>(y),
                    straight.constScanLine(y), rowBytes);
    }
    return Raster::fromRgba8(straight.width(), straight.height(), packed);
}

ByteVector pngBytes(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // QBuffer writes straight into the byte array, which therefore holds the whole PNG once save()
    // succeeds; a failed save may leave part of one, so nothing of it is returned.
    if (!image.save(&buffer, "PNG")) {
        return {};
    }
    const auto* first = reinterpret_cast<const std::uint8_t*>(encoded.constData());
    return ByteVector(first, first + encoded.size());
}

}  // namespace corvisto
