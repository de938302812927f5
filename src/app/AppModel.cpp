// Wiring of one window: models, image providers and the QML entry point.
#include "app/AppModel.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QScreen>
#include <QSettings>
#include <algorithm>
#include <utility>

#include "app/SymbolImageProvider.h"
#include "app/ThumbnailImageProvider.h"
#include "app/WindowPlacement.h"
#include "catalogue/MockupQueries.h"
#include "platform/ImageDownloader.h"
#include "platform/ImageSniff.h"
#include "render/CompositionFile.h"
#include "ui_support/PropertyUpdate.h"

namespace corvisto {
namespace {

// Window geometry is a desktop habit of this app only, so it sits beside the preferences in
// an INI file of its own (written atomically by QSettings).
QSettings windowSettings() {
    // Returned without a copy, since QSettings cannot be copied. Each caller gets a short-lived
    // object, and a value set on it is written out at the latest when that object is destroyed.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "corvisto", "window");
}

}  // namespace

AppModel::AppModel(AppServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_config(new MockupViewConfig(this))
    , m_browser(new MockupsViewModel(m_config, m_services, this))
    , m_info(new InfoViewModel(m_services.downloader->cache(), this))
    , m_intro(new IntroViewModel(this))
    , m_importFrame(new ImportFrameViewModel(m_config, m_services.ownFrames, this)) {
    // Left-behind work can only be offered for a mockup the catalogue lists.
    connect(m_config, &MockupViewConfig::mockupsChanged, this, &AppModel::recoverableChanged);
    // After a failed load, files that came early stay queued until a later load succeeds.
    connect(m_browser, &MockupsViewModel::loadFinished, this, [this](bool succeeded) {
        if (succeeded) {
            catalogueLoaded();
        }
    });
}

void AppModel::catalogueLoaded() {
    m_intro->setMockupCount(m_config->mockups().size());
    // Must be set before openFiles() is called, which would otherwise put the same files back in
    // the queue. The exchange empties the queue first, so a second load does not open them again.
    m_catalogueLoaded = true;
    if (!m_filesBeforeCatalogue.isEmpty()) {
        openFiles(std::exchange(m_filesBeforeCatalogue, {}));
    }
}

void AppModel::setOpenMessage(const QString& message) {
    updateProperty(this, m_openMessage, message, &AppModel::openMessageChanged);
}

void AppModel::openFiles(const QStringList& files) {
    if (!m_catalogueLoaded) {
        m_filesBeforeCatalogue += files;
        return;
    }
    QStringList refused;
    // openComposition() can shrink the queue through newEditor(), which emits the signal itself.
    // Starting from 0, a picture followed by a composition whose mockup has one screen ends at 0
    // again, and no further signal is sent below.
    const int waitingBefore = waitingPictureCount();
    for (const QString& file : files) {
        // The picture test comes first, so a file that passes it is queued even if its name ends
        // in .json. Order in the list matters too: a composition's editor takes only pictures
        // queued before it.
        if (looksLikeImageFile(file.toStdString())) {
            m_waitingPictures.append(file);
        } else if (file.endsWith(".json", Qt::CaseInsensitive)) {
            openComposition(file);
        } else {
            refused.append(QFileInfo(file).fileName());
        }
    }
    if (!refused.isEmpty()) {
        setOpenMessage("Not a picture or a composition: " + refused.join(", "));
    }
    if (waitingPictureCount() != waitingBefore) {
        Q_EMIT waitingPicturesChanged();
    }
}

void AppModel::dropWaitingPictures() {
    if (!m_waitingPictures.isEmpty()) {
        m_waitingPictures.clear();
        Q_EMIT waitingPicturesChanged();
    }
}

// Reads just the mockup id at first, because the editor has to be made for that mockup before the
// composition can be opened in it. Each failure ends in an open message and no editor.
void AppModel::openComposition(const QString& file) {
    const auto mockupId = readCompositionMockupId(file.toStdString());
    if (!mockupId) {
        setOpenMessage(QFileInfo(file).fileName() +
                       " cannot be opened: " + QString::fromStdString(mockupId.error().message));
        return;
    }
    const auto& mockups = m_config->mockups();
    const auto mockup = std::find_if(mockups.begin(), mockups.end(),
                                     [&](const Mockup& each) { return each.id == *mockupId; });
    // An empty id is not a read error: the file was read but names no mockup, so it gets a message
    // of its own.
    if (mockupId->empty() || mockup == mockups.end()) {
        setOpenMessage(QFileInfo(file).fileName() +
                       (mockupId->empty() ? " does not say which mockup it belongs to. Open the "
                                            "mockup, then open the composition there."
                                          : " belongs to a mockup the catalogue does not have."));
        return;
    }
    auto* editor = newEditor(*mockup);
    // The composition waits until the editor has loaded. The connection fires once, so a later
    // load cannot open the file again over newer work, and it ends with the editor.
    connect(
        editor, &MockupDetailsViewModel::loadFinished, editor,
        [editor, url = QUrl::fromLocalFile(file)](bool succeeded) {
            if (succeeded) {
                editor->compositions()->open(url);
            }
        },
        Qt::SingleShotConnection);
    Q_EMIT editorOpened(editor);
}

QRect AppModel::windowGeometry() const {
    // The screen the user is working on: under the pointer, else the primary one.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        // With no screen at all there is nothing to fit the window to, so the smallest size is
        // used.
        return QRect(QPoint(), kSmallestWindowSize);
    }
    // Geometry is kept per screen, so a place saved on one monitor is not applied to another.
    // Without a saved value, restoredWindowGeometry() gets nullopt.
    const QVariant saved = windowSettings().value("screens/" + screenKey(*screen) + "/geometry");
    return restoredWindowGeometry(
        screen->availableGeometry(),
        saved.isValid() ? std::optional<QRect>(saved.toRect()) : std::nullopt);
}

// Returns null for an id the catalogue does not list. The editor belongs to QML, as newEditor()
// describes.
MockupDetailsViewModel* AppModel::openEditor(const QString& mockupId) {
    const std::string id = mockupId.toStdString();
    for (const Mockup& mockup : m_config->mockups()) {
        if (mockup.id == id) {
            return newEditor(mockup);
        }
    }
    return nullptr;
}

// Makes an editor without a parent and gives it to the QML engine, which deletes it once no
// JavaScript reference is left; C++ code must not hold on to the pointer. Waiting pictures are
// assigned to the mockup's screens in order.
MockupDetailsViewModel* AppModel::newEditor(const Mockup& mockup) {
    auto* editor = new MockupDetailsViewModel(mockup, m_config, m_services);
    QQmlEngine::setObjectOwnership(editor, QQmlEngine::JavaScriptOwnership);
    new RecoveryCopy(editor, m_services.recoveryFolder);
    if (m_waitingPictures.isEmpty()) {
        return editor;
    }
    const std::vector<LayerPtr> screens = screenLayers(mockup);
    // With 3 pictures waiting and 2 screens, 2 are taken and 1 stays for the next editor. This
    // bound also keeps the index into `screens` below within range.
    const auto taken = std::min(screens.size(), static_cast<std::size_t>(m_waitingPictures.size()));
    QStringList pictures = m_waitingPictures.mid(0, static_cast<qsizetype>(taken));
    // Taken off the queue now and not after loading, so another editor opened meanwhile cannot
    // claim the same pictures.
    m_waitingPictures.remove(0, static_cast<qsizetype>(taken));
    Q_EMIT waitingPicturesChanged();
    connect(
        editor, &MockupDetailsViewModel::loadFinished, editor,
        [editor, screens, pictures](bool succeeded) {
            if (!succeeded) {
                return;
            }
            for (qsizetype i = 0; i < pictures.size(); ++i) {
                editor->pictures()->putPictureFile(
                    QString::fromStdString(screens[static_cast<std::size_t>(i)]->id),
                    QUrl::fromLocalFile(pictures[i]));
            }
        },
        Qt::SingleShotConnection);
    return editor;
}

void AppModel::saveWindowGeometry(QWindow* window) {
    // A maximised, minimised or full-screen window is not saved, so the last ordinary size and
    // position remain stored.
    if (window && window->screen() && window->windowStates() == Qt::WindowNoState) {
        windowSettings().setValue("screens/" + screenKey(*window->screen()) + "/geometry",
                                  window->geometry());
    }
}

// Gives the first left-behind copy whose mockup is in the catalogue, looked up afresh on each
// call. Copies for unlisted mockups are passed over but not removed.
std::optional<RecoveryCopy::LeftBehind> AppModel::recoverable() const {
    for (auto& copy : RecoveryCopy::leftBehind(m_services.recoveryFolder)) {
        for (const Mockup& mockup : m_config->mockups()) {
            if (mockup.id == copy.mockupId) {
                return copy;
            }
        }
    }
    return std::nullopt;
}

QString AppModel::recoverableTitle() const {
    const auto copy = recoverable();
    if (!copy) {
        return {};
    }
    for (const Mockup& mockup : m_config->mockups()) {
        if (mockup.id == copy->mockupId) {
            return QString::fromStdString(mockup.title);
        }
    }
    return {};
}

MockupDetailsViewModel* AppModel::openRecovered() {
    const auto copy = recoverable();
    MockupDetailsViewModel* editor =
        copy ? openEditor(QString::fromStdString(copy->mockupId)) : nullptr;
    // Past this check `copy` is known to hold a value, since an editor is only made from one.
    if (editor == nullptr) {
        return nullptr;
    }
    // The copy is read now: the editor's own copy replaces it once the work is edited again.
    auto composition = std::make_shared<std::filesystem::path>(copy->file);
    // Unlike the connections above, this one stays after a failed load, so a later successful load
    // can still restore the work. Clearing the shared path makes sure that it is restored only
    // once.
    connect(editor, &MockupDetailsViewModel::loadFinished, editor,
            [editor, composition](bool loaded) {
                if (loaded && !composition->empty()) {
                    editor->compositions()->restore(*composition);
                    composition->clear();
                }
            });
    Q_EMIT recoverableChanged();
    return editor;
}

void AppModel::discardRecovered() {
    if (const auto copy = recoverable()) {
        RecoveryCopy::remove(m_services.recoveryFolder, copy->mockupId);
        // Asks listeners to call recoverable() again, which may now find another left-behind copy.
        Q_EMIT recoverableChanged();
    }
}

bool AppModel::loadMainWindow(QQmlApplicationEngine& engine) {
    // The engine takes ownership of both providers. They and the initial `app` property must be in
    // place before load(), because the QML may use them while it is being created.
    engine.addImageProvider("symbol", new SymbolImageProvider);
    engine.addImageProvider("thumbnail", new ThumbnailImageProvider(m_services.downloader));
    engine.setInitialProperties({{"app", QVariant::fromValue(this)}});
    engine.load(QUrl("qrc:/Corvisto/Main.qml"));
    // load() returns nothing; a failure shows as an empty list of root objects.
    return !engine.rootObjects().isEmpty();
}

}  // namespace corvisto
