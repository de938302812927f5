// corvisto-app: one window browsing the catalogue named by $CORVISTO_CATALOGUE_URL.
// --screenshot FILE [--sheet info] [--size WIDTHxHEIGHT] saves the window once the catalogue
// is shown and quits (a debugging aid for headless machines).
#include <QtQml/qqmlextensionplugin.h>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>
#include <iostream>
#include <optional>

#include "app/AppModel.h"
#include "platform/Settings.h"
#include "platform/Telemetry.h"

Q_IMPORT_QML_PLUGIN(CorvistoPlugin)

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

}  // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    corvisto::Telemetry::install(std::make_shared<corvisto::TelemetryClient>(
        corvisto::TelemetryConfig::forApp(corvisto::settings::analyticsAppId())));

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("Corvisto");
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
    parser.process(app);
    const auto startSize = parseSize(parser.value(size));
    if (parser.isSet(size) && !startSize) {
        std::cerr << "--size wants WIDTHxHEIGHT, e.g. 1180x820\n";
        return 2;
    }

    corvisto::AppModel model(corvisto::AppServices::forUser());
    QQmlApplicationEngine engine;
    if (!model.loadMainWindow(engine)) {
        return 1;
    }
    if (startSize) {
        // For this run only: the remembered size stays as the user left it.
        qobject_cast<QWindow*>(engine.rootObjects().value(0))->resize(*startSize);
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
