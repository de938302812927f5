// What every previewing sheet's view model shares: the latest preview image, whether the
// sheet's picture is ready, and the live preview that computes it.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QVariant>

#include "layer_editors/LivePreview.h"

namespace corvisto {

/// The base of the sheets' view models. A subclass says how to compute a preview from its
/// current values (previewJob()) and calls requestPreview() whenever a value changes.
class SheetViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the sheet view models")
    /// The latest preview (a QImage in a variant, as QML has no image value type); null until
    /// the first one is computed.
    Q_PROPERTY(QVariant preview READ previewVariant NOTIFY previewChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    /// Previews shown so far.
    Q_PROPERTY(int previewCount READ previewCount NOTIFY previewChanged)
    /// The sheet's picture is prepared: the controls may be used.
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    /// The sheet's picture could not be made; the sheet can only be closed.
    Q_PROPERTY(bool failed READ hasFailed NOTIFY readyChanged)

public:
    explicit SheetViewModel(QObject* parent = nullptr);

    QImage preview() const { return m_preview; }
    QVariant previewVariant() const { return m_preview; }
    bool hasPreview() const { return !m_preview.isNull(); }
    int previewCount() const { return m_previewCount; }
    bool isReady() const { return m_ready; }
    bool hasFailed() const { return m_failed; }
    /// Whether no preview computation runs or waits.
    bool isPreviewIdle() const { return m_live.isIdle(); }
    /// The part of the preview the export keeps (fractions); the rest is shown dimmed.
    void setKeptArea(const QRectF& kept) { m_kept = kept; }

Q_SIGNALS:
    void previewChanged();
    void readyChanged();
    /// The newest values have been previewed (or failed) and nothing waits.
    void previewSettled();

protected:
    /// The computation of a preview from the current values; runs on a worker thread, so it
    /// must capture copies. Called on the main thread.
    virtual LivePreview::Job previewJob() const = 0;
    /// A preview with the current values, under the live preview's rules; nothing before the
    /// sheet is ready.
    void requestPreview();
    /// The picture is prepared; asks for the first preview.
    void becomeReady();
    /// The picture could not be prepared.
    void fail();

private:
    void show(const QImage& image);

    LivePreview m_live;
    QImage m_preview;
    QRectF m_kept{0, 0, 1, 1};
    int m_previewCount = 0;
    bool m_ready = false;
    bool m_failed = false;
};

}  // namespace corvisto
