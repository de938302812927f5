// One response per request; the downloader's completion fills it and emits finished() on the
// downloader's thread, which QQuickImageResponse allows.
#include "app/ThumbnailImageProvider.h"

#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <memory>

#include "platform/ImageDownloader.h"

namespace corvisto {
namespace {

class ThumbnailResponse : public QQuickImageResponse {
public:
    ThumbnailResponse(ImageDownloader& downloader, const QString& url, QSize requestedSize) {
        // The destructor waits for the completion, so `this` outlives every use of it there.
        m_task = downloader.loadImage(url.toStdString(),
                                      [this, requestedSize](Result<SharedBytes> bytes) {
                                          finish(std::move(bytes), requestedSize);
                                      });
    }

    // The engine may delete a response while a download for it is still running.
    ~ThumbnailResponse() override {
        m_task->cancel();
        m_task->wait();
    }

    QQuickTextureFactory* textureFactory() const override {
        QMutexLocker lock(&m_mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    QString errorString() const override {
        QMutexLocker lock(&m_mutex);
        return m_error;
    }

    void cancel() override { m_task->cancel(); }

private:
    void finish(Result<SharedBytes> bytes, QSize requestedSize) {
        QImage image;
        QString error;
        if (!bytes) {
            error = QString::fromStdString(bytes.error().message);
        } else {
            const ByteVector& data = **bytes;
            image.loadFromData(data.data(), static_cast<int>(data.size()));
            if (image.isNull()) {
                error = QStringLiteral("not a readable image");
            } else {
                image = scaledThumbnail(std::move(image), requestedSize);
            }
        }
        {
            QMutexLocker lock(&m_mutex);
            m_image = std::move(image);
            m_error = std::move(error);
        }
        // Also when cancelled: the engine deletes a response only once it has finished. An
        // emission before the engine connected is remembered by QQuickImageResponse.
        Q_EMIT finished();
    }

    mutable QMutex m_mutex;
    QImage m_image;   // guarded by m_mutex
    QString m_error;  // guarded by m_mutex
    // Set before the constructor returns; the completion never reads it.
    std::shared_ptr<DownloadTask> m_task;
};

}  // namespace

QImage scaledThumbnail(QImage image, QSize requestedSize) {
    // A side of 0 (or less) leaves that side free: "sourceSize.width: 300" asks for width 300.
    const QSize bounds = requestedSize.expandedTo(QSize(0, 0));
    if (image.isNull() || bounds.isNull()) {
        return image;
    }
    const QSize target = image.size().scaled(bounds, Qt::KeepAspectRatioByExpanding);
    if (target.width() >= image.width() || target.isEmpty()) {
        return image;
    }
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

ThumbnailImageProvider::ThumbnailImageProvider(std::shared_ptr<ImageDownloader> downloader)
    : m_downloader(std::move(downloader)) {}

QQuickImageResponse* ThumbnailImageProvider::requestImageResponse(const QString& id,
                                                                  const QSize& requestedSize) {
    const QByteArray url = QByteArray::fromBase64(
        id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return new ThumbnailResponse(*m_downloader, QString::fromUtf8(url), requestedSize);
}

QString ThumbnailImageProvider::sourceFor(const QString& url) {
    return QStringLiteral("image://thumbnail/") +
           QString::fromLatin1(url.toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                     QByteArray::OmitTrailingEquals));
}

}  // namespace corvisto
