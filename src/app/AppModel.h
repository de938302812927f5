// The root of one window's models: the catalogue state and the view model of every screen.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QSize>

#include "app/AppServices.h"
#include "app/InfoViewModel.h"
#include "app/IntroViewModel.h"
#include "app/MockupViewConfig.h"
#include "app/MockupsViewModel.h"
#include "editor/MockupDetailsViewModel.h"

class QQmlApplicationEngine;

namespace corvisto {

/// Owns the window's `MockupViewConfig` and the screens' view models, and loads the main
/// window onto an engine. Main thread only.
class AppModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    // Object types carry their namespace, or qmllint cannot resolve them.
    Q_PROPERTY(corvisto::MockupViewConfig* config READ config CONSTANT)
    Q_PROPERTY(corvisto::MockupsViewModel* browser READ browser CONSTANT)
    Q_PROPERTY(corvisto::InfoViewModel* info READ info CONSTANT)
    Q_PROPERTY(corvisto::IntroViewModel* intro READ intro CONSTANT)
    /// The window size the user left the last window at, or the default.
    Q_PROPERTY(QSize windowSize READ windowSize CONSTANT)

public:
    explicit AppModel(AppServices services, QObject* parent = nullptr);

    MockupViewConfig* config() const { return m_config; }
    MockupsViewModel* browser() const { return m_browser; }
    InfoViewModel* info() const { return m_info; }
    IntroViewModel* intro() const { return m_intro; }
    QSize windowSize() const;

    /// A new editor for the loaded mockup `mockupId`, owned by the QML page that asked for it;
    /// null when no such mockup is loaded.
    Q_INVOKABLE corvisto::MockupDetailsViewModel* openEditor(const QString& mockupId);

    /// Remembers the window size for the next start.
    Q_INVOKABLE void saveWindowSize(int width, int height);

    /// Adds the image providers and loads the main window with this model; false when the
    /// window could not be created.
    bool loadMainWindow(QQmlApplicationEngine& engine);

private:
    AppServices m_services;
    MockupViewConfig* m_config;
    MockupsViewModel* m_browser;
    InfoViewModel* m_info;
    IntroViewModel* m_intro;
};

}  // namespace corvisto
