// Preview renders: coalescing, cancelling the superseded one, and the completions waiting on
// them.
#include "editor/PreviewScheduler.h"

#include <QTimer>

#include "platform/ImageCache.h"
#include "render/AssetCache.h"
#include "ui_support/MainThread.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

void runAll(const std::vector<std::function<void()>>& completions) {
    for (const auto& completion : completions) {
        completion();
    }
}

}  // namespace

PreviewScheduler::PreviewScheduler(MockupDocument* document, std::shared_ptr<ImageCache> images,
                                   std::shared_ptr<const DecodedPictureStore> store,
                                   QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_images(std::move(images))
    , m_store(std::move(store)) {}

PreviewScheduler::~PreviewScheduler() {
    if (m_cancelled) {
        *m_cancelled = true;
    }
}

void PreviewScheduler::request(std::function<void()> completion) {
    // Never inside the caller's turn: edits made together end in one request.
    QTimer::singleShot(0, this, [this, completion = std::move(completion)]() mutable {
        requestNow(std::move(completion));
    });
}

void PreviewScheduler::requestNow(std::function<void()> completion) {
    if (m_document->configuration().layersConfigDictionary.empty()) {
        if (completion) {
            completion();
        }
        return;
    }
    const bool startNow = m_coalescer.request();
    // A newer request supersedes the running render: stop it, unless no preview has been shown
    // for a while (then it finishes, so edits in quick succession still show progress).
    constexpr qint64 kLongestWithoutPreviewMs = 250;
    if (!startNow && m_cancelled && m_sinceShown.isValid() &&
        m_sinceShown.elapsed() < kLongestWithoutPreviewMs) {
        *m_cancelled = true;
    }
    if (completion) {
        (startNow ? m_runningCompletions : m_pendingCompletions).push_back(std::move(completion));
    }
    if (startNow) {
        Q_EMIT isRenderingChanged();
        start();
    }
}

void PreviewScheduler::start() {
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    runInBackground(
        this,
        [mockup = m_document->mockup(), snapshot = m_document->configuration(), images = m_images,
         assets = m_document->assets(), store = m_store,
         cancelled = m_cancelled]() -> std::optional<QImage> {
            RenderOptions options;
            options.cache = assets.get();
            options.store = store.get();
            options.cancelled = cancelled.get();
            const auto raster = CVHelper::renderMockup(mockup, snapshot, *images, options);
            if (!raster) {
                return std::nullopt;
            }
            return toQImage(*raster);
        },
        [](PreviewScheduler& self, std::optional<QImage> image) { self.finish(std::move(image)); });
}

void PreviewScheduler::finish(std::optional<QImage> image) {
    const bool superseded = !image && m_cancelled && *m_cancelled;
    if (image) {
        m_preview = std::move(*image);
        m_sinceShown.start();
    } else if (!superseded && m_preview.isNull()) {
        // Without a first preview the editor shows nothing at all; say why.
        Q_EMIT refused(
            QStringLiteral("This mockup could not be drawn: its pictures are "
                           "damaged or too large. Go back and choose another "
                           "mockup."));
    }
    auto finished = std::exchange(m_runningCompletions, {});
    if (superseded) {
        // The next render covers these requests too.
        m_pendingCompletions.insert(m_pendingCompletions.begin(),
                                    std::make_move_iterator(finished.begin()),
                                    std::make_move_iterator(finished.end()));
        finished.clear();
    } else {
        ++m_renderCount;
        Q_EMIT previewChanged();
    }
    if (m_coalescer.finish()) {
        m_runningCompletions = std::exchange(m_pendingCompletions, {});
        start();
    } else {
        Q_EMIT isRenderingChanged();
    }
    runAll(finished);
}

}  // namespace corvisto
