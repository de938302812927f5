// Slot pictures are decoded by the engine, so what a card accepts is exactly what renders.
#include "editor/SlotPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogue/MockupQueries.h"
#include "common/ReadFile.h"
#include "platform/Settings.h"
#include "render/GeometricOperations.h"
#include "render/ImageAdjustment.h"
#include "render/ImageDecoding.h"

namespace corvisto {

namespace {

// The size the picture's header states, read without decoding a pixel; invalid when unknown.
QSize headerSize(const ByteVector& bytes) {
    // fromRawData() wraps the bytes without copying them, so `bytes` has to outlive the reader;
    // here all of them end with this call.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    return QImageReader(&buffer).size();
}

}  // namespace

// The limit is cut to whole megapixels by integer division: 150,500,000 pixels would read as 150.
std::string tooLargePictureMessage(long long width, long long height) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "This picture is too large (%lld x %lld pixels). Choose a picture of at most "
                  "%llu megapixels, or make this one smaller first.",
                  width, height,
                  static_cast<unsigned long long>(settings::maxImagePixels() / 1000000));
    return text;
}

// The checks run from cheap to costly, and the header is consulted just to explain a decode that
// failed or came out empty. On success the encoded bytes are moved into the result and the decoded
// image is dropped, so later users decode again.
Result<SharedBytes> acceptPicture(ByteVector bytes) {
    if (bytes.empty()) {
        return fail(ErrorKind::InvalidInput, kCorvistoDomain, 0, kEmptyPictureMessage);
    }
    const auto decoded = decodeImage(bytes);
    if (!decoded || decoded->isEmpty()) {
        const QSize stated = headerSize(bytes);
        // Both sides are widened before multiplying: 70000 x 70000 is 4,900,000,000, too much for
        // a 32-bit int. isValid() comes first because an unknown size has negative sides, which
        // would turn into huge unsigned numbers.
        if (stated.isValid() && static_cast<std::uint64_t>(stated.width()) *
                                        static_cast<std::uint64_t>(stated.height()) >
                                    settings::maxImagePixels()) {
            return fail(ErrorKind::TooLarge, kCorvistoDomain, 0,
                        tooLargePictureMessage(stated.width(), stated.height()));
        }
        return fail(ErrorKind::Decode, kCorvistoDomain, 0, kNotAPictureMessage);
    }
    return makeSharedBytes(std::move(bytes));
}

std::optional<SizeD> pictureSize(const ByteVector& bytes) {
    const auto decoded = decodeImage(bytes);
    if (!decoded) {
        return std::nullopt;
    }
    return SizeD{decoded->width(), decoded->height()};
}

std::string sizeCaption(SizeD size) {
    char text[64];
    std::snprintf(text, sizeof text, "%lldx%lld px", static_cast<long long>(std::trunc(size.width)),
                  static_cast<long long>(std::trunc(size.height)));
    return text;
}

std::optional<Image> decodeScaled(std::span<const std::uint8_t> bytes, double side) {
    const auto decoded = decodeImage(bytes);
    if (!decoded || decoded->isEmpty()) {
        return std::nullopt;
    }
    // One factor serves both sides, which keeps the proportions up to rounding. With `side` 400,
    // 800x600 gets 0.5 and becomes 400x300, while 100x50 gets 4 and becomes 400x200. The isEmpty()
    // check above keeps the divisor from being zero.
    const double factor = side / std::max(decoded->width(), decoded->height());
    return Utils::lanczosResize(*decoded, std::round(decoded->width() * factor),
                                std::round(decoded->height() * factor));
}

// Scaling comes before adjusting, so the adjustments work on the small picture instead of the full
// one. Failure at any of the three steps gives no thumbnail.
std::optional<Raster> slotThumbnail(const Mockup& mockup, const ByteVector& bytes,
                                    const ImageAdjustments& adjustments,
                                    const ImageSource& images) {
    const auto scaled = decodeScaled(bytes, kSlotThumbnailSide);
    const auto adjusted =
        scaled ? CVHelper::adjustImage(mockup, adjustments, *scaled, images) : std::nullopt;
    return adjusted ? renderRaster(*adjusted) : std::nullopt;
}

// Follows the frame layer to its file, its path on disk and its bytes. A gap anywhere on that way
// gives nothing, and a read error is dropped rather than reported.
std::optional<SizeD> baseFrameSize(const Mockup& mockup, const ImageSource& images) {
    const LayerPtr frame = frameLayer(mockup);
    if (!frame || !frame->file) {
        return std::nullopt;
    }
    const auto path = images.diskPath(frame->file->url);
    if (!path) {
        return std::nullopt;
    }
    const auto bytes = readFileContents(*path);
    return bytes ? pictureSize(*bytes) : std::nullopt;
}

}  // namespace corvisto
