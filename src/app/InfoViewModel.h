// The info sheet: version, review, support links, and the image cache's size and clearing.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <memory>

namespace corvisto {

class ImageCache;

/// State of one opening of the info sheet. Cache work runs on the thread pool; results are
/// applied on the main thread.
class InfoViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)
    Q_PROPERTY(QString cacheSize READ cacheSize NOTIFY cacheSizeChanged)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    /// A feedback page is configured, so "Review App" has somewhere to go.
    Q_PROPERTY(bool canReview READ canReview CONSTANT)

public:
    explicit InfoViewModel(std::shared_ptr<ImageCache> cache, QObject* parent = nullptr);

    QString appVersion() const { return m_appVersion; }
    QString cacheSize() const { return m_cacheSize; }
    QString supportEmail() const;

    /// The sheet opened: fresh state, the version, the measured cache size, "view_info".
    Q_INVOKABLE void shown();
    static bool canReview();
    Q_INVOKABLE void reviewApp();
    Q_INVOKABLE void openSupportMail();
    Q_INVOKABLE void openSocialPage();
    /// Empties the memory part, then the disk part; the size reads "0 Mb" once done.
    Q_INVOKABLE void clearCache();

Q_SIGNALS:
    void appVersionChanged();
    void cacheSizeChanged();
    /// The cache size was measured, or clearing it ended.
    void cacheWorkFinished();

private:
    void setCacheSize(const QString& text);

    std::shared_ptr<ImageCache> m_cache;
    QString m_appVersion;
    QString m_cacheSize;
};

}  // namespace corvisto
