// Cache measuring and clearing off the main thread, with results hopping back to it.
#include "app/InfoViewModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <iostream>

#include "app/AppLinks.h"
#include "app/ByteCountText.h"
#include "app/PropertyUpdate.h"
#include "platform/ImageCache.h"
#include "platform/Settings.h"
#include "platform/Telemetry.h"

namespace corvisto {
namespace {

constexpr const char* kEmptyCacheText = "0 Mb";

// Runs `work` on the pool, then `apply` with its result on the main thread while `owner` lives.
template <typename Work, typename Apply>
void runInBackground(QObject* owner, Work work, Apply apply) {
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), apply]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, apply, result = std::move(result)]() {
                if (guard) {
                    apply(result);
                }
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

InfoViewModel::InfoViewModel(std::shared_ptr<ImageCache> cache, QObject* parent)
    : QObject(parent), m_cache(std::move(cache)), m_cacheSize(kEmptyCacheText) {}

QString InfoViewModel::supportEmail() const {
    return corvisto::supportEmail();
}

void InfoViewModel::setCacheSize(const QString& text) {
    updateProperty(this, m_cacheSize, text, &InfoViewModel::cacheSizeChanged);
}

void InfoViewModel::shown() {
    setCacheSize(kEmptyCacheText);
    updateProperty(this, m_appVersion, QString::fromStdString(settings::appVersionText()),
                   &InfoViewModel::appVersionChanged);
    runInBackground(
        this, [cache = m_cache] { return cache->diskSize(); },
        [this](const Result<std::uint64_t>& size) {
            if (size) {
                setCacheSize(QString::fromStdString(fileSizeText(*size)));
            }
            Q_EMIT cacheWorkFinished();
        });
    Telemetry::send("view_info");
}

bool InfoViewModel::canReview() {
    return !feedbackPageUrl().isEmpty();
}

void InfoViewModel::reviewApp() {
    requestReview();
}

void InfoViewModel::openSupportMail() {
    openLink(supportMailUrl());
}

void InfoViewModel::openSocialPage() {
    openLink(socialPageUrl());
}

void InfoViewModel::clearCache() {
    m_cache->clearMemory();
    runInBackground(
        this, [cache = m_cache] { return cache->clearDisk(); },
        [this](const Result<void>& cleared) {
            if (cleared) {
                setCacheSize(kEmptyCacheText);
            } else {
                std::cerr << "could not clear the image cache: " << cleared.error().message << '\n';
            }
            Q_EMIT cacheWorkFinished();
        });
}

}  // namespace corvisto
