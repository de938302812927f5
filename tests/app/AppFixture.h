// A catalogue service on loopback and the app's services in a private folder, for the tests
// of view models and screens.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QQuickItem>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/CatalogueServerProcess.h"
#include "common/TempDir.h"
#include "platform/TelemetryClient.h"
#include "ui_support/AppServices.h"

namespace corvisto::testing {

/// One record of a generated catalogue.
struct TestMockup {
    std::string id;
    std::string title;
    std::string category;
    std::vector<std::string> tags;
    int screens = 1;
    bool transparent = false;
    std::vector<std::string> colors;
};

/// Writes catalogue.json with the given records and a thumbnail for each into `folder`.
void writeCatalogue(const std::filesystem::path& folder, const std::vector<TestMockup>& mockups);

/// A few records covering the browsing rules, in this order: two phones (one with two screens
/// and two colours, one transparent), an iPad Pro and a watch.
std::vector<TestMockup> browsingCatalogue();

/// Records every web link the app asks the desktop to open, instead of opening it.
class LinkRecorder : public QObject {
    Q_OBJECT

public:
    LinkRecorder();
    ~LinkRecorder() override;

    const std::vector<QUrl>& opened() const { return m_opened; }

public Q_SLOTS:
    void open(const QUrl& url);

private:
    std::vector<QUrl> m_opened;
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts the catalogue server on `folder` (the generated catalogue by default),
    /// optionally on a given port.
    void startServer(int port = 0, const std::filesystem::path& folder = {});
    /// The app's services in the fixture's private folder, against `catalogueUrl`.
    AppServices services() const;
    /// The app's services in the fixture's private folder against `url`.
    AppServices servicesAt(const std::string& url) const;
    /// Where the services keep preferences, favourites and images.
    std::filesystem::path appFolder() const { return m_home.path() / "app"; }
    /// Every usage signal sent so far, as logged: name and parameters.
    std::vector<std::pair<std::string, SignalParameters>> sentSignals() const;
    /// How many signals named `name` were sent.
    int countSignals(const std::string& name) const;

    TempDir m_home;
    std::filesystem::path m_catalogueFolder;
    std::unique_ptr<CatalogueServerProcess> m_server;
    std::string m_catalogueUrl;
    std::shared_ptr<TelemetryClient> m_telemetry;
};

/// Processes events until `done` holds or `timeoutMs` (times $CORVISTO_TEST_TIME_SCALE) passes;
/// returns whether it held.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000);
/// Whether `happened` stays false for `boundMs` (stretched as in waitFor). For assertions that
/// something did not come: it waits on that very thing, and fails as soon as it comes.
bool staysFalse(const std::function<bool()>& happened, int boundMs);

/// Scrolls each Flickable around `target` until the target is inside its view, as a user
/// scrolls to a control before tapping it.
void scrollIntoView(QQuickItem* target);

}  // namespace corvisto::testing
