// The editor's preview: renders of the document on the thread pool, at most one at a time,
// requests made meanwhile collapsed into one more, a superseded render stopped.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editing/RenderCoalescer.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

class DecodedPictureStore;
class ImageCache;

/// Draws the document's preview. Main thread only: each render runs on the thread pool on a
/// snapshot of the configuration taken when it starts, and its picture comes back here.
class PreviewScheduler : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")
    /// The latest preview; null until the first render ends.
    Q_PROPERTY(QVariant preview READ previewVariant NOTIFY previewChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    /// Previews finished so far.
    Q_PROPERTY(int renderCount READ renderCount NOTIFY previewChanged)
    Q_PROPERTY(bool isRendering READ isRendering NOTIFY isRenderingChanged)

public:
    /// Previews of `document`, whose catalogue pictures are in `images` and, at render sizes,
    /// in `store`.
    PreviewScheduler(MockupDocument* document, std::shared_ptr<ImageCache> images,
                     std::shared_ptr<const DecodedPictureStore> store, QObject* parent = nullptr);
    ~PreviewScheduler() override;

    QImage preview() const { return m_preview; }
    QVariant previewVariant() const { return m_preview; }
    bool hasPreview() const { return !m_preview.isNull(); }
    int renderCount() const { return m_renderCount; }
    bool isRendering() const { return m_coalescer.isRunning(); }

    /// Asks for a preview. `completion`, when given, runs on the main thread once a render
    /// that includes the configuration as it is now has ended, or at once when there is
    /// nothing to render (no screens seeded yet).
    void request(std::function<void()> completion = {});
    Q_INVOKABLE void requestPreview() { request(); }

Q_SIGNALS:
    void previewChanged();
    void isRenderingChanged();
    /// Why no preview can be shown, for the user.
    void refused(const QString& message);

private:
    void requestNow(std::function<void()> completion);
    void start();
    void finish(std::optional<QImage> image);

    MockupDocument* m_document;
    std::shared_ptr<ImageCache> m_images;
    std::shared_ptr<const DecodedPictureStore> m_store;
    RenderCoalescer m_coalescer;
    // Set to stop the running render once a newer request supersedes it.
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    // Since a preview was last shown: a superseded render is stopped only while previews keep
    // coming, so that a long run of edits still shows some.
    QElapsedTimer m_sinceShown;
    // Completions of requests the running render covers, then of those the next one covers.
    std::vector<std::function<void()>> m_runningCompletions;
    std::vector<std::function<void()>> m_pendingCompletions;
    QImage m_preview;
    int m_renderCount = 0;
};

}  // namespace corvisto
