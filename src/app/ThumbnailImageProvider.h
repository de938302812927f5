// Thumbnails for QML through the image downloader and its disk cache:
// "image://thumbnail/<the image URL in base64url>".
#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <memory>

namespace corvisto {

class ImageDownloader;

/// `image` shrunk to cover `requestedSize` with its aspect ratio kept, as QML's sourceSize asks:
/// a side of 0 is free, an empty size or a larger request leaves the image as it is.
QImage scaledThumbnail(QImage image, QSize requestedSize);

/// Loads each thumbnail asynchronously, decodes it off the main thread and scales it down to
/// the requested size. A thumbnail that cannot be loaded ends as an error, so the screen keeps
/// showing its background.
class ThumbnailImageProvider : public QQuickAsyncImageProvider {
public:
    explicit ThumbnailImageProvider(std::shared_ptr<ImageDownloader> downloader);

    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

    /// The image source for a thumbnail URL.
    static QString sourceFor(const QString& url);

private:
    std::shared_ptr<ImageDownloader> m_downloader;
};

}  // namespace corvisto
