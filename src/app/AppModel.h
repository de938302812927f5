// The root of one window's models: the catalogue state and the view model of every screen.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWindow>
#include <optional>

#include "app/ImportFrameViewModel.h"
#include "app/InfoViewModel.h"
#include "app/IntroViewModel.h"
#include "app/MockupsViewModel.h"
#include "editor/MockupDetailsViewModel.h"
#include "editor/RecoveryCopy.h"
#include "ui_support/AppServices.h"
#include "ui_support/MockupViewConfig.h"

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
    Q_PROPERTY(corvisto::ImportFrameViewModel* importFrame READ importFrame CONSTANT)
    /// Where the window opens: where the user left it on this screen, else sized for it.
    Q_PROPERTY(QRect windowGeometry READ windowGeometry CONSTANT)
    /// Pictures opened with the app, waiting for the next mockup the user opens.
    Q_PROPERTY(int waitingPictureCount READ waitingPictureCount NOTIFY waitingPicturesChanged)
    /// Why files opened with the app could not be used; empty when all were.
    Q_PROPERTY(QString openMessage READ openMessage WRITE setOpenMessage NOTIFY openMessageChanged)
    /// The title of a loaded mockup whose unsaved work an earlier run left behind; empty when
    /// there is none to offer.
    Q_PROPERTY(QString recoverableTitle READ recoverableTitle NOTIFY recoverableChanged)

public:
    explicit AppModel(AppServices services, QObject* parent = nullptr);

    MockupViewConfig* config() const { return m_config; }
    MockupsViewModel* browser() const { return m_browser; }
    InfoViewModel* info() const { return m_info; }
    IntroViewModel* intro() const { return m_intro; }
    ImportFrameViewModel* importFrame() const { return m_importFrame; }
    QRect windowGeometry() const;
    int waitingPictureCount() const { return static_cast<int>(m_waitingPictures.size()); }
    QString openMessage() const { return m_openMessage; }
    void setOpenMessage(const QString& message);

    /// A new editor for the loaded mockup `mockupId`, owned by the QML page that asked for it;
    /// null when no such mockup is loaded. Waiting pictures go into its screens, in screen
    /// order, once it has loaded; those beyond its screens keep waiting.
    Q_INVOKABLE corvisto::MockupDetailsViewModel* openEditor(const QString& mockupId);

    /// Files opened with the app (absolute paths, as a file manager passes them): a composition
    /// opens in an editor of its mockup; pictures wait for the next mockup the user opens.
    /// Before the catalogue has loaded, they wait for it.
    void openFiles(const QStringList& files);
    /// Forgets the waiting pictures.
    Q_INVOKABLE void dropWaitingPictures();

    /// Remembers the window's place and size on its screen for the next start.
    Q_INVOKABLE void saveWindowGeometry(QWindow* window);

    QString recoverableTitle() const;
    /// A new editor on the recoverable mockup, which takes the left-behind work once loaded;
    /// null when there is none.
    Q_INVOKABLE corvisto::MockupDetailsViewModel* openRecovered();
    /// Throws the left-behind work away.
    Q_INVOKABLE void discardRecovered();

    /// Adds the image providers and loads the main window with this model; false when the
    /// window could not be created.
    bool loadMainWindow(QQmlApplicationEngine& engine);

Q_SIGNALS:
    /// An editor was opened for a file; the window shows it.
    void editorOpened(corvisto::MockupDetailsViewModel* editor);
    void waitingPicturesChanged();
    void openMessageChanged();

    void recoverableChanged();

private:
    void catalogueLoaded();
    void openComposition(const QString& file);
    MockupDetailsViewModel* newEditor(const Mockup& mockup);
    std::optional<RecoveryCopy::LeftBehind> recoverable() const;

    AppServices m_services;
    MockupViewConfig* m_config;
    MockupsViewModel* m_browser;
    InfoViewModel* m_info;
    IntroViewModel* m_intro;
    ImportFrameViewModel* m_importFrame;
    bool m_catalogueLoaded = false;
    /// Files opened before the catalogue was there.
    QStringList m_filesBeforeCatalogue;
    QStringList m_waitingPictures;
    QString m_openMessage;
};

}  // namespace corvisto
