// One response per request; the downloader's completion fills it and finishes it on the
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
        // The engine keeps a response until it has finished, so `this` outlives the task.
        m_task = downloader.loadImage(url.toStdString(),
                                      [this, requestedSize](Result<SharedBytes> bytes) {
                                          finish(std::move(bytes), requestedSize);
                                      });
    }

    QQuickTextureFactory* textureFactory() const override {
        QMutexLocker lock(&m_mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    QString errorString() const override {
        QMutexLocker lock(&m_mutex);
        return m_error;
    }

    void cancel() override {
        if (m_task) {
            m_task->cancel();
        }
    }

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
            } else if (requestedSize.isValid() && (image.width() > requestedSize.width() ||
                                                   image.height() > requestedSize.height())) {
                image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding,
                                     Qt::SmoothTransformation);
            }
        }
        {
            QMutexLocker lock(&m_mutex);
            m_image = std::move(image);
            m_error = std::move(error);
        }
        // Queued, because the engine connects to the signal only after the response was
        // returned, and a cached thumbnail may be ready before that.
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }

    mutable QMutex m_mutex;
    QImage m_image;   // guarded by m_mutex
    QString m_error;  // guarded by m_mutex
    std::shared_ptr<DownloadTask> m_task;
};

}  // namespace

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
