// Cache measuring and clearing off the main thread, with results hopping back to it.
#include "app/InfoViewModel.h"

#include <iostream>

#include "app/ByteCountText.h"
#include "platform/ImageCache.h"
#include "platform/Settings.h"
#include "platform/Telemetry.h"
#include "ui_support/AppLinks.h"
#include "ui_support/MainThread.h"
#include "ui_support/PropertyUpdate.h"

namespace corvisto {
namespace {

constexpr const char* kEmptyCacheText = "0 Mb";

}  // namespace

InfoViewModel::InfoViewModel(std::shared_ptr<ImageCache> cache, QObject* parent)
    : QObject(parent), m_cache(std::move(cache)), m_cacheSize(kEmptyCacheText) {}

QString InfoViewModel::supportEmail() const {
    return corvisto::supportEmail();
}

void InfoViewModel::setCacheSize(const QString& text) {
    updateProperty(this, m_cacheSize, text, &InfoViewModel::cacheSizeChanged);
}

// Resets the size first, so a reopened sheet does not show the previous figure while the disk is
// being measured.
void InfoViewModel::shown() {
    setCacheSize(kEmptyCacheText);
    updateProperty(this, m_appVersion, QString::fromStdString(settings::appVersionText()),
                   &InfoViewModel::appVersionChanged);
    // The work holds its own copy of the shared pointer, so the cache stays alive through the
    // measurement even if this object is destroyed meanwhile.
    runInBackground(
        this, [cache = m_cache] { return cache->diskSize(); },
        [](InfoViewModel& self, const Result<std::uint64_t>& size) {
            // A failed measurement leaves the "0 Mb" set above; cacheWorkFinished() is sent in
            // both cases.
            if (size) {
                self.setCacheSize(QString::fromStdString(fileSizeText(*size)));
            }
            Q_EMIT self.cacheWorkFinished();
        });
    // Sent on every opening, without waiting for the measurement.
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
    // Runs at once on the calling thread; only the disk part is handed to the background.
    m_cache->clearMemory();
    runInBackground(
        this, [cache = m_cache] { return cache->clearDisk(); },
        [](InfoViewModel& self, const Result<void>& cleared) {
            // After a failure the text keeps the last size, since the files may still be there.
            if (cleared) {
                self.setCacheSize(kEmptyCacheText);
            } else {
                std::cerr << "could not clear the image cache: " << cleared.error().message << '\n';
            }
            Q_EMIT self.cacheWorkFinished();
        });
}

}  // namespace corvisto
