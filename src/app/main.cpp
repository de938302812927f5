// corvisto-app [FILE...]: one window browsing the catalogue named by $CORVISTO_CATALOGUE_URL,
// else the bundled sample catalogue. Files given (pictures, compositions) open in it; when the
// user's app already runs, they are handed to it and this launch ends.
// --screenshot FILE [--sheet info] [--size WIDTHxHEIGHT] saves the window once the catalogue
// is shown and quits (a debugging aid for headless machines).

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <iostream>
#include <optional>

#include "app/AppInstance.h"
#include "app/AppModel.h"
#include "app/BundledCatalogue.h"
#include "app/OnScreenKeyboard.h"
#include "app/QmlModules.h"
#include "platform/Settings.h"
#include "platform/Telemetry.h"

namespace {

// Waits for thumbnails to arrive before the window is saved.
constexpr int kScreenshotDelayMs = 1500;

std::optional<QSize> parseSize(const QString& text) {
    static const QRegularExpression kSize("^(\\d{3,5})x(\\d{3,5})$");
    const auto match = kSize.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

void saveScreenshot(QQmlApplicationEngine& engine, const QString& file) {
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window || !window->grabWindow().save(file)) {
        std::cerr << "could not save the screenshot " << file.toStdString() << '\n';
        QCoreApplication::exit(1);
        return;
    }
    QCoreApplication::quit();
}

/// The paths or file URLs of the command line as absolute paths, as a file manager gives them.
QStringList absoluteFiles(const QStringList& arguments) {
    QStringList files;
    for (const QString& argument : arguments) {
        const QUrl url = QUrl::fromUserInput(argument, QDir::currentPath(), QUrl::AssumeLocalFile);
        if (url.isLocalFile()) {
            files.append(QFileInfo(url.toLocalFile()).absoluteFilePath());
        }
    }
    return files;
}

}  // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    corvisto::Telemetry::install(std::make_shared<corvisto::TelemetryClient>(
        corvisto::TelemetryConfig::forApp(corvisto::settings::analyticsAppId())));

    // Touch machines without a keyboard get the on-screen one, unless the user chose otherwise.
    if (!qEnvironmentVariableIsSet("QT_IM_MODULE") &&
        corvisto::wantsOnScreenKeyboard(corvisto::readInputDevices())) {
        qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
    }
    // Qt 6 follows the system's scale factors by itself; nothing here overrides them.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("Corvisto");
    QGuiApplication::setDesktopFileName("org.corvisto.Corvisto");
    // The installed icon, so that title bars and task lists under X11 show it too.
    QGuiApplication::setWindowIcon(QIcon::fromTheme("org.corvisto.Corvisto"));
    QGuiApplication::setApplicationVersion(
        QString::fromStdString(corvisto::settings::appVersionText()));
    QQuickStyle::setStyle("Material");

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot("screenshot", "Save the window to FILE and quit.", "FILE");
    const QCommandLineOption sheet("sheet", "Sheet to open for the screenshot: info.", "SHEET");
    const QCommandLineOption size("size", "Window size for this run, e.g. 1180x820.", "SIZE");
    parser.addOptions({screenshot, sheet, size});
    parser.addPositionalArgument("FILE", "Pictures to put into a mockup, or a composition to open.",
                                 "[FILE...]");
    parser.process(app);
    const auto startSize = parseSize(parser.value(size));
    if (parser.isSet(size) && !startSize) {
        std::cerr << "--size wants WIDTHxHEIGHT, e.g. 1180x820\n";
        return 2;
    }

    const QStringList files = absoluteFiles(parser.positionalArguments());
    // A screenshot run is a window of its own, never a hand-off.
    std::unique_ptr<corvisto::AppInstance> instance;
    if (!parser.isSet(screenshot)) {
        instance = std::make_unique<corvisto::AppInstance>();
        if (!instance->isPrimary() && instance->handOff(files)) {
            return 0;
        }
    }

    // Without a configured catalogue service the app shows the sample catalogue it ships with.
    std::string catalogueUrl = corvisto::settings::configuredCatalogueUrl();
    std::unique_ptr<corvisto::BundledCatalogue> bundledCatalogue;
    if (catalogueUrl.empty() && (bundledCatalogue = corvisto::BundledCatalogue::start())) {
        catalogueUrl = bundledCatalogue->url().toStdString();
    }
    corvisto::AppModel model(corvisto::AppServices::forUser(
        catalogueUrl.empty() ? corvisto::settings::catalogueBaseUrl() : catalogueUrl));
    QQmlApplicationEngine engine;
    if (!model.loadMainWindow(engine)) {
        return 1;
    }
    auto* window = qobject_cast<QWindow*>(engine.rootObjects().value(0));
    if (startSize) {
        // For this run only: the remembered size stays as the user left it.
        window->resize(*startSize);
    }
    model.openFiles(files);
    if (instance && instance->isPrimary()) {
        QObject::connect(instance.get(), &corvisto::AppInstance::filesReceived, &model,
                         [&model, window](const QStringList& handed) {
                             std::cerr << "opened " << handed.size()
                                       << " files handed over by another launch\n";
                             model.openFiles(handed);
                             window->show();
                             window->raise();
                             window->requestActivate();
                         });
    }
    auto* browser = model.browser();
    QObject::connect(browser, &corvisto::MockupsViewModel::loadFinished, &app, [&](bool succeeded) {
        if (succeeded) {
            std::cerr << "catalogue browsable after "
                      << static_cast<double>(sinceLaunch.elapsed()) / 1000.0 << " seconds\n";
        }
        if (!parser.isSet(screenshot)) {
            return;
        }
        if (parser.value(sheet) == "info") {
            browser->setShowInfoView(true);
        }
        QTimer::singleShot(kScreenshotDelayMs, &app,
                           [&] { saveScreenshot(engine, parser.value(screenshot)); });
    });
    const int status = QGuiApplication::exec();
    corvisto::Telemetry::install(nullptr);
    return status;
}
