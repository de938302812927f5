// The editor's export, its share panel, and saving and opening compositions.
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <chrono>
#include <iostream>

#include "editor/ExportCopy.h"
#include "editor/ExportFile.h"
#include "editor/MockupDetailsViewModel.h"
#include "editor/SaveTarget.h"
#include "editor/SlotPicture.h"
#include "platform/ImageCache.h"
#include "platform/Preferences.h"
#include "platform/Telemetry.h"
#include "render/AssetCache.h"
#include "render/CompositionFile.h"
#include "ui_support/MainThread.h"
#include "ui_support/PropertyUpdate.h"

namespace corvisto {
namespace {

constexpr const char* kNoSaveTargetMessage = "Choose a file on this computer.";

}  // namespace

void MockupDetailsViewModel::setShowSharePanel(bool show) {
    updateProperty(this, m_showSharePanel, show, &MockupDetailsViewModel::showSharePanelChanged);
}

// Renders a snapshot in the background and hands the outcome to finishExport(), which ends the
// loading state set here.
void MockupDetailsViewModel::exportMockup() {
    if (m_holdsLoading) {
        return;  // a load or another export still runs; its end would clear the loading state
    }
    setLoading(true);
    // The clock starts before the work is handed over, so the duration includes any wait for the
    // background to begin.
    const auto started = std::chrono::steady_clock::now();
    // The raised size goes into the export's own snapshot only: a preview that starts
    // meanwhile keeps the preview size, and nothing has to be put back afterwards.
    MockupRenderConfiguration snapshot = m_configuration;
    // When the frame's size cannot be found, the snapshot keeps the size limit of the current
    // configuration.
    if (const auto frame = baseFrameSize(m_mockup, *m_images)) {
        snapshot.maxRenderSize = RenderGeometry::exportRenderSize(*frame);
    }
    // What the work needs is captured by value, so it reads no member of the view model while the
    // main thread goes on editing.
    runInBackground(
        this,
        [mockup = m_mockup, snapshot = std::move(snapshot), images = m_images, assets = m_assets,
         store = m_store, folder = m_exportFolder, started] {
            RenderOptions options;
            options.cache = assets.get();
            options.store = store.get();
            // A transparent mockup is exported as PNG, which can hold 16 bits per channel; the
            // others become JPEG, for which 8 are enough.
            options.depth = mockup.isTransparent ? ComponentDepth::Sixteen : ComponentDepth::Eight;
            const auto raster = CVHelper::renderMockup(mockup, snapshot, *images, options);
            // Measured before the file is written, so encoding and writing are not part of the
            // duration.
            const std::chrono::duration<double> seconds =
                std::chrono::steady_clock::now() - started;
            // Carries three outcomes: empty when the render failed, an error when the picture
            // could not be written, and a path when both worked.
            std::optional<Result<std::filesystem::path>> written;
            if (raster) {
                written = writeExportFile(*raster, mockup.isTransparent, folder);
            }
            return std::make_pair(std::move(written), seconds.count());
        },
        [](MockupDetailsViewModel& self, auto result) {
            self.finishExport(std::move(result.first), result.second);
        });
}

void MockupDetailsViewModel::finishExport(std::optional<Result<std::filesystem::path>> written,
                                          double seconds) {
    // Comes before the branches so that each outcome ends the loading state.
    setLoading(false);
    if (!written) {
        Telemetry::send("render_mockup_failed", {{"mockup_id", m_mockup.id}});
        setShowRenderErrorAlert(true);
        Q_EMIT exportFinished(false);
        return;
    }
    // Sent once a picture was rendered, even if writing it failed; the check for that follows.
    Telemetry::send("export_mockup", {{"mockupId", m_mockup.id},
                                      {"title", m_mockup.title},
                                      {"duration", exportDurationText(seconds)}});
    // The star opens the optional, so this tests the write, while the check above tested the
    // render.
    if (!*written) {
        // Sharing now would hand out whatever an earlier export left there.
        std::cerr << "could not write the export: " << written->error().message << '\n';
        setShowRenderErrorAlert(true);
        Q_EMIT exportFinished(false);
        return;
    }
    // Set on success alone; after a failed export the address of an earlier one stays.
    m_exportedFile = QUrl::fromLocalFile(QString::fromStdString(written->value().string()));
    Q_EMIT exportedFileChanged();
    // The message speaks of a copy of the previous export, so it is cleared before the panel shows
    // the new one.
    updateProperty(this, m_savedMessage, QString(), &MockupDetailsViewModel::savedMessageChanged);
    setShowSharePanel(true);
    Q_EMIT exportFinished(true);
}

// Starts from the folder of the last successful save. Without preferences, without a remembered
// folder, or when that folder no longer exists, the Pictures folder is used.
QUrl MockupDetailsViewModel::saveFolder() const {
    const std::filesystem::path last =
        m_services.preferences ? m_services.preferences->saveFolder() : std::filesystem::path();
    if (!last.empty() && std::filesystem::is_directory(last)) {
        return QUrl::fromLocalFile(QString::fromStdString(last.string()));
    }
    return picturesFolder();
}

QUrl MockupDetailsViewModel::suggestedSaveFile() const {
    return QUrl::fromLocalFile(saveFolder().toLocalFile() + "/" + exportedFileName());
}

QUrl MockupDetailsViewModel::suggestedCompositionFile() const {
    return QUrl::fromLocalFile(picturesFolder().toLocalFile() + "/" + mockupId() +
                               ".corvisto.json");
}

// Copies the export to the place the user chose and remembers its folder. Returns false with a
// message when there is no export, no local target or the copy fails.
bool MockupDetailsViewModel::saveExportAs(const QUrl& target) {
    // The suffix comes from the export itself, so for a PNG the typed name "poster" becomes
    // "poster.png".
    const auto path = localSavePath(target, QFileInfo(exportedFileName()).suffix());
    if (m_exportedFile.isEmpty() || !path) {
        setPictureMessage(kNoSaveTargetMessage);
        return false;
    }
    // The export is copied, not moved, so it can still be saved again, dragged or opened from the
    // panel.
    const auto copied = copyFileAtomically(m_exportedFile.toLocalFile().toStdString(), *path);
    if (!copied) {
        setPictureMessage(saveFailureMessage(QStringLiteral("The picture"), copied.error()));
        return false;
    }
    // Reached after a successful copy only, so a folder that could not be written to is not
    // remembered. A preference that cannot be stored does not make the save fail; it just leaves
    // out the signal.
    if (m_services.preferences &&
        m_services.preferences->setSaveFolder(path->parent_path()).has_value()) {
        Q_EMIT saveFolderChanged();
    }
    return true;
}

// Saves without asking for a name: title and current time form it, and success is shown through
// the saved message. With no export it returns false without a message.
bool MockupDetailsViewModel::saveToPictures() {
    if (m_exportedFile.isEmpty()) {
        return false;
    }
    const QString exported = m_exportedFile.toLocalFile();
    // The time in the name goes down to seconds, so a second save within the same second finds its
    // name taken and gets " 2" before the suffix.
    const std::filesystem::path target = freeFileName(
        picturesFolder().toLocalFile().toStdString(),
        picturesFileBase(QString::fromStdString(m_mockup.title), QDateTime::currentDateTime()),
        QFileInfo(exported).suffix());
    const auto copied = copyFileAtomically(exported.toStdString(), target);
    if (!copied) {
        setPictureMessage(saveFailureMessage(QStringLiteral("The picture"), copied.error()));
        return false;
    }
    updateProperty(this, m_savedMessage,
                   QStringLiteral("Saved to %1").arg(QString::fromStdString(target.string())),
                   &MockupDetailsViewModel::savedMessageChanged);
    return true;
}

// Offers the export as file and picture to other applications. A missing or unreadable export
// yields no data, and no drag starts.
void MockupDetailsViewModel::dragExport() {
    auto data = exportDragData(m_exportedFile.toLocalFile());
    if (!data) {
        return;
    }
    // The picture has to be taken out here, because data is null after the release below.
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    // Qt deletes the drag, and its data with it, when the drag ends.
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, hence release() and not get(), which would lead to a
    // double delete.
    drag->setMimeData(data.release());
    // The preview fits into 96 by 96 with its proportions kept: a 1920 by 1080 export is shown at
    // 96 by 54.
    drag->setPixmap(
        QPixmap::fromImage(picture.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Only copying is offered, so a target is not invited to move the export file away. The call
    // returns when the drag has ended.
    drag->exec(Qt::CopyAction);
}

// Reads the picture from the export file; when that gives no image, the clipboard keeps what it
// had.
void MockupDetailsViewModel::copyExportToClipboard() {
    const QImage picture(m_exportedFile.toLocalFile());
    if (!picture.isNull()) {
        QGuiApplication::clipboard()->setImage(picture);
    }
}

void MockupDetailsViewModel::openExport() {
    if (!m_exportedFile.isEmpty()) {
        QDesktopServices::openUrl(m_exportedFile);
    }
}

// Writes the configuration as a composition file. The unsaved mark is cleared after a successful
// write alone, so a failure still leaves the work marked as it was.
bool MockupDetailsViewModel::saveComposition(const QUrl& file) {
    const auto path = localSavePath(file, QStringLiteral("json"));
    if (!path) {
        setPictureMessage(kNoSaveTargetMessage);
        return false;
    }
    const auto written = writeCompositionFile(m_configuration, *path, m_mockup.id);
    if (!written) {
        setPictureMessage(saveFailureMessage(QStringLiteral("The composition"), written.error()));
        return false;
    }
    setHasUnsavedChanges(false);
    return true;
}

// Replaces the configuration with the one in the file, except for the parts that belong to this
// editor: its set of screens and its render size. The file is read before the edit, so a failure
// changes nothing but the message.
bool MockupDetailsViewModel::openComposition(const QUrl& file) {
    const auto path = localSavePath(file);
    if (!path) {
        setPictureMessage(kNoSaveTargetMessage);
        return false;
    }
    auto read = readCompositionFile(*path);
    if (!read) {
        setPictureMessage(
            QStringLiteral("This composition could not be opened (%1). Choose a composition "
                           "saved by Corvisto.")
                .arg(QString::fromStdString(read.error().message)));
        return false;
    }
    // The composition keeps this editor's screens only; screens of another mockup are dropped.
    edit([&](MockupRenderConfiguration& configuration) {
        LayersConfigDictionary screens;
        // Slots are moved out of the file's dictionary, which is replaced as a whole further down.
        for (auto& [layerId, slot] : read->layersConfigDictionary) {
            if (configuration.layersConfigDictionary.contains(layerId)) {
                screens.emplace(layerId, std::move(slot));
            }
        }
        // Adds the editor's own slot for each screen the file did not fill; emplace does not
        // overwrite one already taken from the file. With screens 1 and 2 here and only 2 in the
        // file, 1 keeps its current content.
        for (auto& [layerId, slot] : configuration.layersConfigDictionary) {
            screens.emplace(layerId, slot);
        }
        read->layersConfigDictionary = std::move(screens);
        // Must precede the assignment below, which would otherwise bring in the file's render
        // size.
        read->maxRenderSize = configuration.maxRenderSize;
        configuration = std::move(*read);
    });
    // Follows the edit, so the final state is that of a composition matching its file.
    setHasUnsavedChanges(false);
    return true;
}

// Opens the recovery copy by the same path as a chosen file, so it gets the same merge and the
// same messages on failure.
bool MockupDetailsViewModel::restoreComposition(const std::filesystem::path& file) {
    if (!openComposition(QUrl::fromLocalFile(QString::fromStdString(file.string())))) {
        return false;
    }
    // Reverses the mark openComposition() has just cleared: the user has not yet saved this work
    // to a file of their own.
    setHasUnsavedChanges(true);
    return true;
}

}  // namespace corvisto
