// The editor's procedures: load, seed and reset.
#include "editor/MockupDetailsViewModel.h"

#include <QTimer>
#include <iostream>

#include "catalogue/MockupQueries.h"
#include "editor/ColorThumbnails.h"
#include "editor/SlotPicture.h"
#include "platform/ImageCache.h"
#include "platform/ImageDownloader.h"
#include "platform/Telemetry.h"
#include "render/AssetCache.h"
#include "render/Prefetch.h"
#include "ui_support/MainThread.h"
#include "ui_support/MockupViewConfig.h"
#include "ui_support/PropertyUpdate.h"

namespace corvisto {

// Builds the editor of one mockup around a shared document and runs its load, seeding, reset and
// export. The constructor creates the helper objects as children and routes their refusals to one
// message property. A load goes from appear() to loadMockup(), through download and thumbnail work
// on other threads, and back to finishLoad() on the main thread, which seeds the screens and asks
// for the first preview. The loading flag is held from the start of a load or export to its end.
// The document must be created first, since the mockup and configuration members are references
// into it.
MockupDetailsViewModel::MockupDetailsViewModel(Mockup mockup, MockupViewConfig* config,
                                               AppServices services, QObject* parent)
    : QObject(parent)
    , m_document(new MockupDocument(std::move(mockup), services.downloader->cache(),
                                    std::make_shared<AssetCache>(), this))
    , m_mockup(m_document->mockup())
    , m_configuration(m_document->configuration())
    , m_config(config)
    , m_services(std::move(services))
    , m_images(m_services.downloader->cache())
    , m_store(std::make_shared<DecodedPictureStore>(m_images->folder().parent_path() / "decoded"))
    , m_tabs(new EditorTabs(hasColorVariations(), this))
    , m_favorite(new FavoriteStar(m_mockup, m_services.store, this))
    , m_colors(new ColorsSectionViewModel(m_document, m_images, this))
    , m_previews(new PreviewScheduler(m_document, m_images, m_store, this))
    , m_mockupSection(new MockupSectionViewModel(m_document, this))
    , m_pictures(new PictureSlots(m_document, m_images, this))
    , m_exporter(new MockupExporter(m_document, m_images, m_store, m_services.preferences, this))
    , m_compositions(new CompositionFiles(m_document, this))
    , m_info(new MockupInfo(m_document, this)) {
    // Edits reported by the document both ask for a preview and mark the composition unsaved.
    // Seeding and reset go through change() instead, and their callers request the preview
    // themselves.
    connect(m_document, &MockupDocument::edited, this, [this] {
        m_previews->request();
        setHasUnsavedChanges(true);
    });
    connect(m_previews, &PreviewScheduler::refused, this,
            &MockupDetailsViewModel::setPictureMessage);
    connect(m_pictures, &PictureSlots::refused, this, &MockupDetailsViewModel::setPictureMessage);
    connect(m_exporter, &MockupExporter::refused, this, &MockupDetailsViewModel::setPictureMessage);
    connect(m_compositions, &CompositionFiles::refused, this,
            &MockupDetailsViewModel::setPictureMessage);
    connect(m_compositions, &CompositionFiles::unsavedChanged, this,
            &MockupDetailsViewModel::setHasUnsavedChanges);
    // Loading ends and the alert flag is set before the signal goes out, so whoever handles
    // exportFinished() sees the final state and can start another export.
    connect(m_exporter, &MockupExporter::finished, this, [this](bool succeeded) {
        setLoading(false);
        if (!succeeded) {
            setShowRenderErrorAlert(true);
        }
        Q_EMIT exportFinished(succeeded);
    });
}

// Leaves here too, so a window that outlives the editor does not stay in its loading state.
MockupDetailsViewModel::~MockupDetailsViewModel() {
    leave();
}

// May run more than once: releasing the loading state again does nothing, but left() is emitted on
// each call.
void MockupDetailsViewModel::leave() {
    setLoading(false);
    Q_EMIT left();
}

QString MockupDetailsViewModel::mockupId() const {
    return QString::fromStdString(m_mockup.id);
}

QString MockupDetailsViewModel::title() const {
    return QString::fromStdString(m_mockup.title);
}

void MockupDetailsViewModel::setIsPhone(bool phone) {
    updateProperty(this, m_isPhone, phone, &MockupDetailsViewModel::isPhoneChanged);
}

void MockupDetailsViewModel::setShowResetAlert(bool show) {
    updateProperty(this, m_showResetAlert, show, &MockupDetailsViewModel::showResetAlertChanged);
}

void MockupDetailsViewModel::setShowErrorAlert(bool show) {
    updateProperty(this, m_showErrorAlert, show, &MockupDetailsViewModel::showErrorAlertChanged);
}

void MockupDetailsViewModel::setShowRenderErrorAlert(bool show) {
    updateProperty(this, m_showRenderErrorAlert, show,
                   &MockupDetailsViewModel::showRenderErrorAlertChanged);
}

void MockupDetailsViewModel::setLoadProgress(double progress) {
    updateProperty(this, m_loadProgress, progress, &MockupDetailsViewModel::loadProgressChanged);
}

void MockupDetailsViewModel::setLoading(bool loading) {
    // m_holdsLoading records whether this editor raised the window's flag. Without this test,
    // leave() on an idle editor would clear a loading state that it did not set.
    if (m_holdsLoading == loading) {
        return;
    }
    m_holdsLoading = loading;
    // The window's state may already be destroyed, in which case only the editor's own flag
    // changes.
    if (m_config) {
        m_config->setIsLoading(loading);
    }
}

// --- Configuration ---------------------------------------------------------------------------

void MockupDetailsViewModel::setHasUnsavedChanges(bool unsaved) {
    updateProperty(this, m_hasUnsavedChanges, unsaved,
                   &MockupDetailsViewModel::hasUnsavedChangesChanged);
}

void MockupDetailsViewModel::setPictureMessage(const QString& message) {
    updateProperty(this, m_pictureMessage, message, &MockupDetailsViewModel::pictureMessageChanged);
}

void MockupDetailsViewModel::exportMockup() {
    if (m_holdsLoading) {
        return;  // a load or another export still runs; its end would clear the loading state
    }
    // Raised before the start, so that even an export that finishes at once ends with the flag
    // cleared.
    setLoading(true);
    m_exporter->start();
}

// --- Load --------------------------------------------------------------------------------------

void MockupDetailsViewModel::appear() {
    m_favorite->reload();
    m_colors->selectFirst();
    // A filled dictionary means the screens were already seeded, so showing the editor again
    // neither reloads nor sends the view event a second time. After a failed first load it is
    // still empty, and the next appearance tries again.
    if (!m_configuration.layersConfigDictionary.empty()) {
        return;
    }
    loadMockup();
    Telemetry::send("view_mockup", {{"mockupId", m_mockup.id}, {"title", m_mockup.title}});
}

void MockupDetailsViewModel::loadMockup() {
    // A Retry may fail again before its alert has closed; the flag must turn on anew.
    setShowErrorAlert(false);
    setLoading(true);
    setLoadProgress(0);
    // The callbacks below can outlive the editor, so they carry this guarded pointer instead of a
    // plain one.
    QPointer<MockupDetailsViewModel> guard(this);
    DownloaderFetcher fetcher(*m_services.downloader, [guard](DownloadProgress progress) {
        // With nothing to download the share is 1, which also avoids dividing by zero; 3 files of
        // 12 give 0.25.
        const double share = progress.total == 0 ? 1.0
                                                 : static_cast<double>(progress.done) /
                                                       static_cast<double>(progress.total);
        // Progress is reported away from the main thread, while the property belongs to it, so the
        // value is posted across.
        postToMain(guard, [share](MockupDetailsViewModel& self) { self.setLoadProgress(share); });
    });
    // The callback owns a copy of the mockup and a share of the image cache, so the thumbnails can
    // be made without touching the editor from another thread.
    CVHelper::prefetchImages(
        m_mockup, fetcher, [guard, mockup = m_mockup, images = m_images](bool fetched) {
            // Thumbnails are made on the pool, not on the downloader's own threads.
            startOn(*QThreadPool::globalInstance(), [guard, mockup, images, fetched] {
                // The thumbnails are stored before finishLoad() is posted, so they are in place
                // when it refreshes the colours. A failed fetch skips them but still reports back,
                // or the loading state would never end.
                if (fetched) {
                    storeColorThumbnails(mockup, *images);
                }
                postToMain(guard,
                           [fetched](MockupDetailsViewModel& self) { self.finishLoad(fetched); });
            });
        });
}

void MockupDetailsViewModel::finishLoad(bool succeeded) {
    // A failed load seeds nothing, so the configuration stays as it was and a retry can start from
    // loadMockup().
    if (!succeeded) {
        setLoading(false);
        setShowErrorAlert(true);
        Q_EMIT loadFinished(false);
        return;
    }
    m_colors->refresh();
    if (const auto frame = baseFrameSize(m_mockup, *m_images)) {
        m_document->setFrameSize(
            QSize(static_cast<int>(frame->width), static_cast<int>(frame->height)));
    }
    // Seeding precedes the preview request so that the first preview includes the placeholder
    // pictures.
    seedDefaultImages();
    // The load counts as finished only when the preview calls back, so the loading state covers
    // the first render as well as the download.
    m_previews->request([this] {
        setLoading(false);
        Q_EMIT loadFinished(true);
    });
}

void MockupDetailsViewModel::seedDefaultImages() {
    // The new dictionary is built before the document is touched. If the placeholder is missing,
    // the existing entries remain; on success they are replaced as a whole, the user's pictures
    // included.
    auto dictionary = makeLayersConfigDictionary(m_mockup);
    if (!dictionary) {
        std::cerr << "the placeholder picture wave1.jpg is missing from the resources\n";
        return;
    }
    m_document->change([&](MockupRenderConfiguration& configuration) {
        configuration.layersConfigDictionary = std::move(*dictionary);
    });
}

// --- Reset ---------------------------------------------------------------------------------

void MockupDetailsViewModel::reset() {
    m_document->change([](MockupRenderConfiguration& configuration) { configuration.reset(); });
    // Follows the change, so the composition ends up marked as having nothing to save.
    setHasUnsavedChanges(false);
    // The rest runs on a later turn of the event loop, after the caller has returned, so the
    // emptied configuration exists for a moment before the placeholders come back. With this
    // object as context, the call is dropped if the editor is destroyed first.
    QTimer::singleShot(0, this, [this] {
        seedDefaultImages();
        m_colors->selectFirst();
        // Requested last, once the placeholders and the first colour are back in place.
        m_previews->request();
    });
}

}  // namespace corvisto
