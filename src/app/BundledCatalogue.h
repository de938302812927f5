// The sample catalogue that ships with the app, served by our own catalogue service, so that an
// installed app shows mockups on a machine where no catalogue service is configured.
#pragma once

#include <QProcess>
#include <QString>
#include <memory>

namespace corvisto {

/// `corvisto-catalogue-server` from the app's own folder, serving the bundled sample catalogue
/// on a free loopback port for as long as this object lives (and no longer than the app: the
/// service is told to stop when its parent dies). Main thread only.
class BundledCatalogue {
public:
    /// Starts the service and waits until it listens; nothing when it cannot start.
    static std::unique_ptr<BundledCatalogue> start();

    ~BundledCatalogue();
    BundledCatalogue(const BundledCatalogue&) = delete;
    BundledCatalogue& operator=(const BundledCatalogue&) = delete;

    /// The service's base URL, e.g. "http://127.0.0.1:41235".
    const QString& url() const { return m_url; }

private:
    BundledCatalogue() = default;

    QProcess m_process;
    QString m_url;
};

}  // namespace corvisto
