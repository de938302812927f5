// Wiring of one window: models, image providers and the QML entry point.
#include "app/AppModel.h"

#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QSettings>

#include "app/SymbolImageProvider.h"
#include "app/ThumbnailImageProvider.h"
#include "platform/ImageDownloader.h"

namespace corvisto {
namespace {

constexpr QSize kDefaultWindowSize(390, 844);
constexpr QSize kSmallestWindowSize(320, 480);

// Window geometry is a desktop habit of this app only, so it sits beside the preferences in
// an INI file of its own (written atomically by QSettings).
QSettings windowSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "corvisto", "window");
}

}  // namespace

AppModel::AppModel(AppServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_config(new MockupViewConfig(this))
    , m_browser(new MockupsViewModel(m_config, m_services, this))
    , m_info(new InfoViewModel(m_services.downloader->cache(), this))
    , m_intro(new IntroViewModel(this)) {}

QSize AppModel::windowSize() const {
    const QSize saved = windowSettings().value("size", kDefaultWindowSize).toSize();
    return saved.expandedTo(kSmallestWindowSize);
}

MockupDetailsViewModel* AppModel::openEditor(const QString& mockupId) {
    const std::string id = mockupId.toStdString();
    for (const Mockup& mockup : m_config->mockups()) {
        if (mockup.id == id) {
            auto* editor = new MockupDetailsViewModel(mockup, m_config, m_services);
            QQmlEngine::setObjectOwnership(editor, QQmlEngine::JavaScriptOwnership);
            return editor;
        }
    }
    return nullptr;
}

void AppModel::saveWindowSize(int width, int height) {
    auto settings = windowSettings();
    settings.setValue("size", QSize(width, height));
}

bool AppModel::loadMainWindow(QQmlApplicationEngine& engine) {
    engine.addImageProvider("symbol", new SymbolImageProvider);
    engine.addImageProvider("thumbnail", new ThumbnailImageProvider(m_services.downloader));
    engine.setInitialProperties({{"app", QVariant::fromValue(this)}});
    engine.load(QUrl("qrc:/Corvisto/Main.qml"));
    return !engine.rootObjects().isEmpty();
}

}  // namespace corvisto
