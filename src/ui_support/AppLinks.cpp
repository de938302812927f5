// Links come from settings, so only web and mail links are ever handed to the desktop: a
// setting must not be able to start arbitrary programs through other URL schemes.
#include "ui_support/AppLinks.h"

#include <QDesktopServices>
#include <QUrlQuery>

#include "platform/Settings.h"

namespace corvisto {
namespace {

QUrl webUrlSetting(const char* environmentName, const std::string& fallback) {
    const QUrl url(QString::fromStdString(settings::textSetting(environmentName, fallback)),
                   QUrl::StrictMode);
    const bool web = url.scheme() == "https" || url.scheme() == "http";
    return web && !url.host().isEmpty() ? url : QUrl();
}

}  // namespace

QString supportEmail() {
    return QString::fromStdString(
        settings::textSetting("CORVISTO_SUPPORT_EMAIL", "support@corvisto.app"));
}

QUrl socialPageUrl() {
    return webUrlSetting("CORVISTO_SOCIAL_URL", "https://twitter.com/corvistoapp");
}

QUrl feedbackPageUrl() {
    return webUrlSetting("CORVISTO_FEEDBACK_URL", "");
}

QUrl supportMailUrl() {
    QUrl url;
    url.setScheme("mailto");
    url.setPath(supportEmail());
    QUrlQuery query;
    query.addQueryItem("subject", "Corvisto");
    url.setQuery(query);
    return url;
}

void requestReview() {
    const QUrl page = feedbackPageUrl();
    if (!page.isEmpty()) {
        openLink(page);
    }
}

bool isOpenableLink(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == "https" || scheme == "http" || scheme == "mailto");
}

bool openLink(const QUrl& url) {
    return isOpenableLink(url) && QDesktopServices::openUrl(url);
}

}  // namespace corvisto
