// The whole window offscreen: the loading overlay, the grid over the sample catalogue, the
// info sheet, the error alert's "Retry" and the introduction.
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "AppFixture.h"
#include "app/AppModel.h"
#include "app/WindowPlacement.h"
#include "common/LoopbackServer.h"
#include "common/TestCatalogue.h"
#include "platform/Preferences.h"

namespace corvisto::testing {
namespace {

// Finds an object by name among QObject children and, for items, visual children (view
// delegates have only a visual parent).
QObject* findNamed(QObject* root, const QString& name) {
    if (root->objectName() == name) {
        return root;
    }
    QObjectList next = root->children();
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) {
            next.append(child);
        }
    }
    for (QObject* child : next) {
        if (QObject* found = findNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Collects binding loops the QML engine reports; a window must not have any.
class BindingLoops {
public:
    BindingLoops() {
        s_reports = &m_reports;
        s_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (message.contains("Binding loop")) {
                    s_reports->append(message);
                }
                s_previous(type, context, message);
            });
    }
    ~BindingLoops() {
        qInstallMessageHandler(s_previous);
        s_reports = nullptr;
        EXPECT_TRUE(m_reports.empty()) << m_reports.join('\n').toStdString();
    }
    BindingLoops(const BindingLoops&) = delete;
    BindingLoops& operator=(const BindingLoops&) = delete;

private:
    static inline QStringList* s_reports = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    QStringList m_reports;
};

/// One window of the app on a model of its own, as a launch would make it.
class Screen {
public:
    /// The window at a phone's size, or (`size` empty) where the app places it.
    explicit Screen(AppServices services, std::optional<QSize> size = QSize(390, 844))
        : m_model(std::move(services))
        , m_loads(m_model.browser(), &MockupsViewModel::loadFinished) {
        EXPECT_TRUE(m_model.loadMainWindow(m_engine));
        m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().value(0));
        EXPECT_TRUE(m_window && QTest::qWaitForWindowExposed(m_window));
        if (m_window && size) {
            m_window->resize(*size);
        }
    }

    AppModel& model() { return m_model; }
    QQuickWindow& window() { return *m_window; }

    /// Waits for the catalogue load the window started; whether it succeeded.
    bool loaded() {
        EXPECT_TRUE(waitFor([&] { return m_loads.count() > 0; }));
        return !m_loads.isEmpty() && m_loads.takeFirst().at(0).toBool();
    }

    QObject* object(const QString& name) {
        QObject* found = findNamed(m_window, name);
        EXPECT_TRUE(found) << "no object named " << name.toStdString();
        return found;
    }
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(object(name)); }
    bool isVisible(const QString& name) { return object(name)->property("visible").toBool(); }
    /// Whether the named popup has finished opening.
    bool isOpen(const QString& name) { return object(name)->property("opened").toBool(); }

    /// A click in the middle of the item, delivered to the window.
    void click(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_TRUE(target);
        const QPointF middle = target->mapToScene(QPointF(target->width(), target->height()) / 2);
        QTest::mouseClick(m_window, button, {}, middle.toPoint());
    }
    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton) {
        click(item(name), button);
    }

    int gridCount() { return object("mockupGrid")->property("count").toInt(); }

    /// Values of the category segments drawn as selected.
    std::vector<int> selectedSegments() {
        std::vector<int> selected;
        for (int value = 1; value <= 6; ++value) {
            if (object(QString("categorySegment%1").arg(value))->property("selected").toBool()) {
                selected.push_back(value);
            }
        }
        return selected;
    }

private:
    BindingLoops m_bindingLoops;
    AppModel m_model;
    QSignalSpy m_loads;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};

/// Holds the catalogue answer back until released.
class Gate {
public:
    void release() {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_mutex);
        m_opened.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;  // guarded by m_mutex
};

class ScreenTest : public AppFixture {
protected:
    /// The introduction was dismissed in an earlier run, so no sheet covers the browser.
    void skipIntro() const {
        ASSERT_TRUE(Preferences(appFolder() / "preferences.json").setHasShownIntro(true));
    }
};

TEST_F(ScreenTest, TheLoadingOverlayTakesAllInputWhileTheCatalogueLoads) {
    skipIntro();
    auto gate = std::make_shared<Gate>();
    LoopbackServer service;
    service.routes().Post("/api/mockups",
                          [gate](const httplib::Request&, httplib::Response& response) {
                              gate->wait();
                              response.set_content(testCatalogueJson(2), "application/json");
                          });
    service.start();
    Screen screen(servicesAt(service.url()));
    MockupViewConfig& config = *screen.model().config();

    ASSERT_TRUE(waitFor([&] { return config.isLoading(); }));
    EXPECT_TRUE(screen.isVisible("loadingOverlay"));
    EXPECT_TRUE(screen.isVisible("loadingToast"));
    QSignalSpy selections(&config, &MockupViewConfig::selectionChanged);
    screen.click("categorySegment2");
    EXPECT_TRUE(staysFalse([&] { return selections.count() > 0; }, 100));
    EXPECT_EQ(config.selection(), 0);
    EXPECT_EQ(config.selectedCategoryTag(), "smartphone");
    // Selection 0 matches no segment, so none is marked.
    EXPECT_TRUE(screen.selectedSegments().empty());

    gate->release();
    ASSERT_TRUE(screen.loaded());
    EXPECT_FALSE(config.isLoading());
    EXPECT_FALSE(screen.isVisible("loadingOverlay"));
    screen.click("categorySegment2");
    EXPECT_EQ(config.selection(), 2);
    EXPECT_EQ(config.selectedCategoryTag(), "ipad");
    EXPECT_EQ(screen.selectedSegments(), std::vector<int>{2});
}

TEST_F(ScreenTest, TheGridListsTheSampleCatalogueWithThumbnails) {
    const std::filesystem::path sample = CORVISTO_SAMPLE_CATALOGUE;
    const auto catalogue = nlohmann::json::parse(std::ifstream(sample / "catalogue.json"));
    std::map<std::string, int> perCategory;
    std::string firstPhone;
    for (const auto& mockup : catalogue.at("mockups")) {
        const auto category = mockup.at("category").get<std::string>();
        ++perCategory[category];
        if (category == "smartphone" && firstPhone.empty()) {
            firstPhone = mockup.at("id").get<std::string>();
        }
    }
    skipIntro();
    startServer(0, sample);
    Screen screen(services());
    ASSERT_TRUE(screen.loaded());
    EXPECT_EQ(screen.gridCount(), perCategory["smartphone"]);

    // The first card's thumbnail arrives through the image provider.
    const QString thumbnail = QString::fromStdString("thumbnail-" + firstPhone);
    EXPECT_TRUE(waitFor([&] {
        const QObject* image = findNamed(&screen.window(), thumbnail);
        return image && image->property("status").toInt() == 1;  // Image.Ready
    }));

    const char* categories[] = {"ipad", "mac", "watch", "multiple-devices"};
    for (int segment = 2; segment <= 5; ++segment) {
        const char* category = categories[segment - 2];
        SCOPED_TRACE(category);
        screen.click(QString("categorySegment%1").arg(segment));
        EXPECT_EQ(screen.model().config()->selectedCategoryTag(), category);
        EXPECT_EQ(screen.gridCount(), perCategory[category]);
    }
}

TEST_F(ScreenTest, TheLayoutFollowsTheWindowWidth) {
    skipIntro();
    startServer();
    Screen screen(services());
    ASSERT_TRUE(screen.loaded());
    QObject* grid = screen.object("mockupGrid");
    const std::pair<int, int> widths[] = {{390, 1}, {1180, 3}, {599, 1}, {600, 3}};
    for (const auto& [width, columns] : widths) {
        SCOPED_TRACE(width);
        screen.window().setWidth(width);
        EXPECT_TRUE(waitFor([&] { return grid->property("columns").toInt() == columns; }));
        EXPECT_EQ(screen.model().browser()->isPhone(), columns == 1);
        EXPECT_EQ(screen.isVisible("layoutButton"), columns == 1);
    }
}

TEST_F(ScreenTest, TheInfoSheetMeasuresAndClearsTheCache) {
    skipIntro();
    startServer();
    Screen screen(services());
    ASSERT_TRUE(screen.loaded());
    ASSERT_TRUE(waitFor([&] {
        return std::filesystem::exists(appFolder() / "images") &&
               !std::filesystem::is_empty(appFolder() / "images");
    }));
    InfoViewModel& info = *screen.model().info();
    screen.click("infoButton");
    ASSERT_TRUE(waitFor([&] { return screen.isOpen("infoSheet"); }));
    EXPECT_TRUE(waitFor([&] { return info.cacheSize() != "0 Mb"; }));
    EXPECT_TRUE(info.cacheSize().endsWith("bytes")) << info.cacheSize().toStdString();
    EXPECT_EQ(countSignals("view_info"), 1);

    screen.click("clearCacheButton");
    EXPECT_TRUE(waitFor([&] { return info.cacheSize() == "0 Mb"; }));
    EXPECT_TRUE(std::filesystem::is_empty(appFolder() / "images"));
    screen.click("infoClose");
    EXPECT_TRUE(waitFor([&] { return !screen.isVisible("infoSheet"); }));
    EXPECT_FALSE(screen.model().browser()->showInfoView());
}

TEST_F(ScreenTest, RetryInTheErrorAlertLoadsOnceTheServiceIsUp) {
    skipIntro();
    const int port = unusedLoopbackPort();
    Screen screen(servicesAt("http://127.0.0.1:" + std::to_string(port)));
    ASSERT_FALSE(screen.loaded());
    ASSERT_TRUE(waitFor([&] { return screen.isVisible("errorAlert"); }));
    EXPECT_EQ(screen.gridCount(), 0);

    startServer(port);
    screen.click("errorRetry");
    ASSERT_TRUE(screen.loaded());
    EXPECT_TRUE(waitFor([&] { return !screen.isVisible("errorAlert"); }));
    EXPECT_EQ(screen.gridCount(), 2);
}

TEST_F(ScreenTest, ARetryThatFailsAgainShowsTheAlertAgain) {
    skipIntro();
    const int port = unusedLoopbackPort();
    Screen screen(servicesAt("http://127.0.0.1:" + std::to_string(port)));
    QSignalSpy shown(screen.object("errorAlert"), SIGNAL(opened()));
    ASSERT_FALSE(screen.loaded());
    ASSERT_TRUE(waitFor([&] { return shown.count() == 1; }));
    for (int retry = 1; retry <= 2; ++retry) {
        screen.click("errorRetry");
        ASSERT_FALSE(screen.loaded());
        ASSERT_TRUE(waitFor([&] { return shown.count() == retry + 1; }))
            << "retry " << retry << " failed without a word";
    }
    startServer(port);
    screen.click("errorRetry");
    ASSERT_TRUE(screen.loaded());
    EXPECT_EQ(screen.gridCount(), 2);
}

TEST_F(ScreenTest, ACatalogueTitleWithMarkupIsShownAsTextAndFetchesNothing) {
    skipIntro();
    LoopbackServer beacon;
    beacon.routes().Get("/beacon.png", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "image/png");
    });
    beacon.start();
    const std::string title = "<img src=\"" + beacon.url() + "/beacon.png\">";
    auto mockups = browsingCatalogue();
    mockups.front().title = title;
    writeCatalogue(m_catalogueFolder, mockups);
    startServer();
    Screen screen(services());
    ASSERT_TRUE(screen.loaded());
    const QString id = QString::fromStdString(mockups.front().id);
    // The grid's card, then the list's row.
    for (const QString& name : {"cardTitle-" + id, "rowTitle-" + id}) {
        QQuickItem* label = nullptr;
        ASSERT_TRUE(waitFor([&] {
            label = qobject_cast<QQuickItem*>(findNamed(&screen.window(), name));
            return label && label->isVisible();
        })) << name.toStdString();
        EXPECT_EQ(label->property("text").toString(), QString::fromStdString(title));
        EXPECT_EQ(label->property("textFormat").toInt(), Qt::PlainText) << name.toStdString();
        screen.click("layoutButton");
    }
    // A fetch a label started would have arrived by then.
    EXPECT_TRUE(staysFalse([&] { return beacon.requestCount("/beacon.png") > 0; }, 500));
}

TEST_F(ScreenTest, TheIntroShowsOnceAndOnlyDismissClosesIt) {
    startServer();
    {
        Screen screen(services());
        ASSERT_TRUE(screen.loaded());
        ASSERT_TRUE(waitFor([&] { return screen.isOpen("introSheet"); }));
        EXPECT_EQ(countSignals("show_intro"), 1);

        QTest::keyClick(&screen.window(), Qt::Key_Escape);
        QTest::mouseClick(&screen.window(), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_TRUE(staysFalse([&] { return !screen.isOpen("introSheet"); }, 100));
        EXPECT_FALSE(screen.model().browser()->hasShownIntro());

        screen.click("dismissButton");
        EXPECT_TRUE(waitFor([&] { return !screen.isVisible("introSheet"); }));
        EXPECT_TRUE(screen.model().browser()->hasShownIntro());
    }
    Screen again(services());
    ASSERT_TRUE(again.loaded());
    EXPECT_TRUE(staysFalse([&] { return again.isVisible("introSheet"); }, 100));
    EXPECT_EQ(countSignals("show_intro"), 1);
}

TEST_F(ScreenTest, TheContextMenuOfCardsAndRowsTogglesTheFavourite) {
    skipIntro();
    startServer();
    Screen screen(services());
    ASSERT_TRUE(screen.loaded());
    for (const QString entry : {"card-phone-duo", "row-phone-duo"}) {
        SCOPED_TRACE(entry.toStdString());
        if (entry.startsWith("row-")) {
            screen.model().browser()->toggleLayout();
            // The layout gives the list its height when it is next polished.
            ASSERT_TRUE(waitFor([&] { return screen.item("mockupList")->height() > 0; }));
        }
        const QString menu = "menu-" + entry;
        for (const QStringList& favorites : {QStringList{"phone-duo"}, QStringList{}}) {
            screen.click(entry, Qt::RightButton);
            ASSERT_TRUE(waitFor([&] { return screen.isOpen(menu); }));
            auto* item =
                qobject_cast<QQuickItem*>(findNamed(screen.object(menu), "favoriteMenuItem"));
            ASSERT_TRUE(item);
            EXPECT_EQ(item->property("text").toString(),
                      favorites.empty() ? "Remove from favorites" : "Add to favorites");
            screen.click(item);
            EXPECT_EQ(screen.model().browser()->favorites(), favorites);
            EXPECT_TRUE(waitFor([&] { return !screen.isVisible(menu); }));
        }
    }
}

TEST_F(ScreenTest, TheFirstWindowFitsTheScreenAndItsPlaceIsRememberedThere) {
    const QRect moved(30, 40, 700, 500);
    {
        Screen screen(services(), std::nullopt);
        const QRect available = screen.window().screen()->availableGeometry();
        EXPECT_EQ(screen.window().geometry(), firstWindowGeometry(available));
        screen.window().setGeometry(moved);
        EXPECT_TRUE(waitFor([&] { return screen.window().geometry() == moved; }));
        screen.window().close();
    }
    Screen again(services(), std::nullopt);
    EXPECT_EQ(again.window().geometry(), moved);
    // The next tests start afresh.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "corvisto", "window").remove("screens");
}

TEST(WindowPlacement, FirstWindowsFitTheirScreenAndRememberedOnesMustStillFit) {
    const QRect phone(0, 0, 412, 892);
    const QRect laptop(0, 32, 1920, 1048);
    const QRect wide(1920, 0, 3840, 2160);
    EXPECT_EQ(firstWindowGeometry(phone), phone) << "a phone's window fills the screen";
    // Most of a laptop's work area, centred, at most a comfortable desktop window.
    EXPECT_EQ(firstWindowGeometry(laptop), QRect(240, 137, 1440, 838));
    EXPECT_EQ(firstWindowGeometry(wide).size(), QSize(1440, 960));
    EXPECT_EQ(firstWindowGeometry(wide).center(), wide.center());

    struct Case {
        std::optional<QRect> remembered;
        QRect expected;
    };
    for (const Case& c : {
             Case{std::nullopt, firstWindowGeometry(laptop)},
             Case{QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
             Case{QRect(1500, 100, 800, 600), QRect(1500, 100, 800, 600)},   // half on the screen
             Case{QRect(1700, 100, 800, 600), firstWindowGeometry(laptop)},  // mostly off it
             Case{QRect(100, 100, 200, 200), firstWindowGeometry(laptop)},   // too small
         }) {
        EXPECT_EQ(restoredWindowGeometry(laptop, c.remembered), c.expected);
    }
}

}  // namespace
}  // namespace corvisto::testing
