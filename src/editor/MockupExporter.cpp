// The export and the share panel's actions.
#include "editor/MockupExporter.h"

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
#include "editor/FileChoice.h"
#include "editor/SaveTarget.h"
#include "editor/SlotPicture.h"
#include "platform/ImageCache.h"
#include "platform/Preferences.h"
#include "platform/Telemetry.h"
#include "render/AssetCache.h"
#include "ui_support/MainThread.h"
#include "ui_support/PropertyUpdate.h"

namespace corvisto {

// `document` is kept as a plain pointer, so it has to outlive the exporter. The shared pointers
// are copied into each background job. `preferences` may be null, and the methods that use it
// check for that.
MockupExporter::MockupExporter(MockupDocument* document, std::shared_ptr<ImageCache> images,
                               std::shared_ptr<const DecodedPictureStore> store,
                               std::shared_ptr<Preferences> preferences, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_images(std::move(images))
    , m_store(std::move(store))
    , m_preferences(std::move(preferences))
    , m_exportFolder(defaultExportFolder()) {}

void MockupExporter::setShowSharePanel(bool show) {
    updateProperty(this, m_showSharePanel, show, &MockupExporter::showSharePanelChanged);
}

// Copies on the main thread what the job needs, renders and writes in the background, then hands
// the outcome to finish() through the second callback.
void MockupExporter::start() {
    const auto started = std::chrono::steady_clock::now();
    const Mockup& mockup = m_document->mockup();
    // The raised size goes into the export's own snapshot only: a preview that starts
    // meanwhile keeps the preview size, and nothing has to be put back afterwards.
    MockupRenderConfiguration snapshot = m_document->configuration();
    // Without a known frame size the snapshot keeps the document's own maxRenderSize.
    if (const auto frame = baseFrameSize(mockup, *m_images)) {
        snapshot.maxRenderSize = RenderGeometry::exportRenderSize(*frame);
    }
    // The job captures copies and shared pointers but never `this`, so later edits or a new export
    // folder do not reach a running export. The captured pointers also keep alive the caches that
    // `options` refers to by raw pointer.
    runInBackground(
        this,
        [mockup, snapshot = std::move(snapshot), images = m_images, assets = m_document->assets(),
         store = m_store, folder = m_exportFolder, started] {
            RenderOptions options;
            options.cache = assets.get();
            options.store = store.get();
            // The same transparency flag picks the component depth here and is passed to the file
            // writer below, so the two must stay in step.
            options.depth = mockup.isTransparent ? ComponentDepth::Sixteen : ComponentDepth::Eight;
            const auto raster = CVHelper::renderMockup(mockup, snapshot, *images, options);
            // Measured before the file is written: the duration covers the wait for a pool thread
            // and the render, but not the write.
            const std::chrono::duration<double> seconds =
                std::chrono::steady_clock::now() - started;
            // Three outcomes travel in one value: empty when there was no raster to write, an
            // error when the write failed, a path when the file exists.
            std::optional<Result<std::filesystem::path>> written;
            if (raster) {
                written = writeExportFile(*raster, mockup.isTransparent, folder);
            }
            return std::make_pair(std::move(written), seconds.count());
        },
        [](MockupExporter& self, auto result) {
            self.finish(std::move(result.first), result.second);
        });
}

// Each path through here emits `finished` exactly once. The exported file, the saved message and
// the panel change only on success, so a failed export leaves the previous one in place.
void MockupExporter::finish(std::optional<Result<std::filesystem::path>> written, double seconds) {
    const Mockup& mockup = m_document->mockup();
    if (!written) {
        Telemetry::send("render_mockup_failed", {{"mockup_id", mockup.id}});
        Q_EMIT finished(false);
        return;
    }
    // Sent as soon as a render succeeded, before the write's result is looked at.
    Telemetry::send("export_mockup", {{"mockupId", mockup.id},
                                      {"title", mockup.title},
                                      {"duration", exportDurationText(seconds)}});
    if (!*written) {
        // Sharing now would hand out whatever an earlier export left there.
        std::cerr << "could not write the export: " << written->error().message << '\n';
        Q_EMIT finished(false);
        return;
    }
    // The new URL is set before the panel opens and `finished` goes out, so whoever reacts to
    // those already reads the new file.
    m_exportedFile = QUrl::fromLocalFile(QString::fromStdString(written->value().string()));
    Q_EMIT exportedFileChanged();
    // The message spoke of the previous export's copy.
    updateProperty(this, m_savedMessage, QString(), &MockupExporter::savedMessageChanged);
    setShowSharePanel(true);
    Q_EMIT finished(true);
}

// The folder is looked up afresh on each call. Null preferences give an empty path, which leads to
// the Pictures folder like a folder that has gone.
QUrl MockupExporter::saveFolder() const {
    const std::filesystem::path last =
        m_preferences ? m_preferences->saveFolder() : std::filesystem::path();
    if (!last.empty() && std::filesystem::is_directory(last)) {
        return QUrl::fromLocalFile(QString::fromStdString(last.string()));
    }
    return FileChoice::picturesFolder();
}

QUrl MockupExporter::suggestedSaveFile() const {
    return QUrl::fromLocalFile(saveFolder().toLocalFile() + "/" + exportedFileName());
}

// One message covers both an unusable target and the case where nothing has been exported yet.
bool MockupExporter::saveExportAs(const QUrl& target) {
    const auto path = localSavePath(target, QFileInfo(exportedFileName()).suffix());
    if (m_exportedFile.isEmpty() || !path) {
        Q_EMIT refused(kNoSaveTargetMessage);
        return false;
    }
    const auto copied = copyFileAtomically(m_exportedFile.toLocalFile().toStdString(), *path);
    if (!copied) {
        Q_EMIT refused(saveFailureMessage(QStringLiteral("The picture"), copied.error()));
        return false;
    }
    // The folder is remembered only after a successful copy. Failing to store it does not fail the
    // save; it just leaves out the signal.
    if (m_preferences && m_preferences->setSaveFolder(path->parent_path()).has_value()) {
        Q_EMIT saveFolderChanged();
    }
    return true;
}

bool MockupExporter::saveToPictures() {
    if (m_exportedFile.isEmpty()) {
        return false;
    }
    const QString exported = m_exportedFile.toLocalFile();
    // The base name comes from the mockup's title and the current time, the suffix from the
    // exported file.
    const std::filesystem::path target =
        freeFileName(FileChoice::picturesFolder().toLocalFile().toStdString(),
                     picturesFileBase(QString::fromStdString(m_document->mockup().title),
                                      QDateTime::currentDateTime()),
                     QFileInfo(exported).suffix());
    const auto copied = copyFileAtomically(exported.toStdString(), target);
    if (!copied) {
        Q_EMIT refused(saveFailureMessage(QStringLiteral("The picture"), copied.error()));
        return false;
    }
    updateProperty(this, m_savedMessage,
                   QStringLiteral("Saved to %1").arg(QString::fromStdString(target.string())),
                   &MockupExporter::savedMessageChanged);
    return true;
}

void MockupExporter::dragExport() {
    auto data = exportDragData(m_exportedFile.toLocalFile());
    if (!data) {
        return;
    }
    // Taken out now, because release() below leaves `data` empty.
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    // Qt deletes the drag, and its data with it, when the drag ends.
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    // Scaled to fit within 96 by 96 with its proportions kept: a 4000 by 3000 picture becomes 96
    // by 72.
    drag->setPixmap(
        QPixmap::fromImage(picture.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Blocks until the drop or the cancel. Only copying is offered, so a drop target is not
    // invited to move the export away.
    drag->exec(Qt::CopyAction);
}

// Reads the file back from disk. If it is missing or unreadable the image is null and the
// clipboard keeps what it had.
void MockupExporter::copyExportToClipboard() {
    const QImage picture(m_exportedFile.toLocalFile());
    if (!picture.isNull()) {
        QGuiApplication::clipboard()->setImage(picture);
    }
}

void MockupExporter::openExport() {
    if (!m_exportedFile.isEmpty()) {
        QDesktopServices::openUrl(m_exportedFile);
    }
}

}  // namespace corvisto
