// Test catalogues and the fixture that serves them with the real catalogue server.
#include "AppFixture.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/TestCatalogue.h"
#include "platform/Telemetry.h"

namespace corvisto::testing {
namespace {

// Builds one layer record. A SCREENSHOT layer gets four corners and no file; a layer of another
// type gets a file whose URL is derived from its id.
nlohmann::json layer(const std::string& id, const std::string& type, int zIndex) {
    nlohmann::json json = {{"id", id}, {"layerType", type}, {"zIndex", zIndex}};
    if (type == "SCREENSHOT") {
        const auto point = [](double x, double y) {
            return nlohmann::json{{"id", "p"}, {"x", x}, {"y", y}};
        };
        // The same inset square for every screen: corners at 0.1 and 0.9 on both axes, listed
        // clockwise from the top left.
        json["cornerPositions"] = {{"id", "c"},
                                   {"tl", point(0.1, 0.1)},
                                   {"tr", point(0.9, 0.1)},
                                   {"br", point(0.9, 0.9)},
                                   {"bl", point(0.1, 0.9)}};
    } else {
        json["file"] = {{"name", id + ".png"}, {"url", "images/" + id + ".png"}};
    }
    return json;
}

}  // namespace

// Creates the folders, collects one record per mockup while writing its thumbnail, and writes
// catalogue.json last. Only thumbnails become files: the frame and colour URLs in the records name
// pictures this function does not create, so a test that fetches those has to supply them.
void writeCatalogue(const std::filesystem::path& folder, const std::vector<TestMockup>& mockups) {
    nlohmann::json records = nlohmann::json::array();
    std::filesystem::create_directories(folder / "images");
    for (const TestMockup& mockup : mockups) {
        nlohmann::json layers = {layer(mockup.id + "-frame", "FRAME", 0)};
        for (int i = 0; i < mockup.screens; ++i) {
            // Screens stack above the frame, which has zIndex 0: with two screens, "-screen0" gets
            // 1 and "-screen1" gets 2.
            layers.push_back(layer(mockup.id + "-screen" + std::to_string(i), "SCREENSHOT", i + 1));
        }
        // Made an array explicitly, because a default json value is null and a mockup without
        // colours must still be written with an empty list.
        nlohmann::json colors = nlohmann::json::array();
        for (const std::string& color : mockup.colors) {
            colors.push_back({{"color", color},
                              {"id", mockup.id + color},
                              {"file", {{"name", "c.png"}, {"url", "images/c.png"}}}});
        }
        records.push_back(
            {{"title", mockup.title},
             {"source", "tests"},
             {"tags", mockup.tags},
             {"layers", layers},
             {"thumbnail", {{"name", mockup.id + ".png"}, {"url", "images/" + mockup.id + ".png"}}},
             {"category", mockup.category},
             {"id", mockup.id},
             {"isTransparent", mockup.transparent},
             {"reflectionPosition", 0.0},
             {"colorVariations", colors}});
        std::ofstream(folder / "images" / (mockup.id + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(tinyPng().data()),
                   static_cast<std::streamsize>(tinyPng().size()));
    }
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and complete when the function returns.
    std::ofstream(folder / "catalogue.json") << nlohmann::json{{"mockups", records}}.dump();
}

std::vector<TestMockup> browsingCatalogue() {
    // The browser tests depend on these values and their order: two smartphones first, one of them
    // with two screens and the other transparent, and title words such as "Clear", "Pro" and
    // "Ultra" that the searches look for.
    return {
        {"phone-duo", "Two Phones", "smartphone", {"iphone-14"}, 2, false, {"#FFFFFF", "#000000"}},
        {"phone-clear", "Clear Phone", "smartphone", {"iphone-13"}, 1, true, {"#FF0000"}},
        {"pad-pro", "iPad Pro 12.9", "ipad", {"ipad-pro", "landscape"}, 1, false, {}},
        {"watch", "Watch Ultra", "watch", {"watch-ultra"}, 1, true, {}},
    };
}

LinkRecorder::LinkRecorder() {
    // Handlers are registered per scheme for the whole process and call the slot by its name, so
    // renaming open() means changing these strings too.
    QDesktopServices::setUrlHandler("https", this, "open");
    QDesktopServices::setUrlHandler("http", this, "open");
}

LinkRecorder::~LinkRecorder() {
    // The registration is process-wide, so it is given back here; otherwise the schemes would stay
    // claimed after the recorder's test.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
}

void LinkRecorder::open(const QUrl& url) {
    m_opened.push_back(url);
}

// Writes the catalogue and installs a telemetry client that logs into the private folder, but
// starts no server: a test or derived fixture calls startServer() first if it wants services() to
// have a URL.
void AppFixture::SetUp() {
    m_catalogueFolder = m_home.path() / "catalogue";
    writeCatalogue(m_catalogueFolder, browsingCatalogue());
    TelemetryConfig config;
    config.appId = "tests";
    config.logFile = m_home.path() / "signals.jsonl";
    m_telemetry = std::make_shared<TelemetryClient>(config);
    Telemetry::install(m_telemetry);
}

void AppFixture::TearDown() {
    // The installed client is global state, so it is taken out before the next test. The home
    // folder is the first member declared and so destroyed last, after the server and client that
    // use it.
    Telemetry::install(nullptr);
    m_server.reset();
}

std::vector<std::pair<std::string, SignalParameters>> AppFixture::sentSignals() const {
    // Flushed first so that signals the client still holds are in the log before it is read. If
    // there is no log yet, the loop reads no line and the list stays empty.
    m_telemetry->flush();
    std::vector<std::pair<std::string, SignalParameters>> signalList;
    std::ifstream log(m_home.path() / "signals.jsonl");
    for (std::string line; std::getline(log, line);) {
        const auto record = nlohmann::json::parse(line);
        signalList.emplace_back(record.at("signal").get<std::string>(),
                                record.value("parameters", SignalParameters{}));
    }
    return signalList;
}

int AppFixture::countSignals(const std::string& name) const {
    int count = 0;
    // Rereads the whole log on each call, so the count covers everything since SetUp, not since
    // the previous call.
    for (const auto& signal : sentSignals()) {
        count += signal.first == name ? 1 : 0;
    }
    return count;
}

void AppFixture::startServer(int port, const std::filesystem::path& folder) {
    std::vector<std::string> args;
    // Port 0 means no --port argument; the address is then learnt from the running server below.
    if (port != 0) {
        args = {"--port", std::to_string(port)};
    }
    m_server = CatalogueServerProcess::start(folder.empty() ? m_catalogueFolder : folder, args);
    // Checked before the pointer is used. A failed ASSERT leaves only this helper, so the calling
    // test goes on, with the URL it had before.
    ASSERT_TRUE(m_server);
    m_catalogueUrl = m_server->url();
}

AppServices AppFixture::services() const {
    return servicesAt(m_catalogueUrl);
}

AppServices AppFixture::servicesAt(const std::string& url) const {
    // Each call uses the same app folder, so services made later find what earlier ones stored;
    // the tests build a restart of the app on this.
    return AppServices::inFolder(appFolder(), url);
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    // Sanitizer builds run several times slower: their runs stretch every bound alike.
    static const int scale = std::max(1, qEnvironmentVariableIntValue("CORVISTO_TEST_TIME_SCALE"));
    // qWaitFor also runs deferred deletions, which views rely on when they swap delegates.
    return QTest::qWaitFor(done, timeoutMs * scale);
}

bool staysFalse(const std::function<bool()>& happened, int boundMs) {
    // When the assertion holds, this takes the full stretched bound, so bounds are best kept
    // short.
    return !waitFor(happened, boundMs);
}

// Goes from the innermost Flickable outwards and maps the target anew for each, because scrolling
// an inner one has already moved it. Only vertical scrolling is handled.
void scrollIntoView(QQuickItem* target) {
    for (QQuickItem* outer = target->parentItem(); outer; outer = outer->parentItem()) {
        // QQuickFlickable is not a public C++ class of Qt, so it is recognised by name and
        // scrolled through its contentY property.
        if (!outer->inherits("QQuickFlickable")) {
            continue;
        }
        // The box is relative to the visible area, not the content. With a height of 400 and
        // contentY 100, a box from 450 to 490 moves contentY to 100 + 490 - 400 = 190; a top of
        // -30 would move it to 70.
        const QRectF box = target->mapRectToItem(outer, target->boundingRect());
        const qreal contentY = outer->property("contentY").toReal();
        if (box.top() < 0) {
            outer->setProperty("contentY", contentY + box.top());
        } else if (box.bottom() > outer->height()) {
            outer->setProperty("contentY", contentY + box.bottom() - outer->height());
        }
    }
}

}  // namespace corvisto::testing
