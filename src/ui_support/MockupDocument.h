// The document the editor screen and its sheets share: one mockup, the render configuration
// the user edits, and the pictures the renderer reads. Sheets get this and nothing else.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

#include "catalogue/Mockup.h"
#include "common/Geometry.h"
#include "render/MockupConfigurations.h"
#include "render/Renderer.h"

namespace corvisto {

class AssetCache;
class ImageCache;
class ImageSource;

/// Main thread only: the configuration is read and written here; renders run on the thread
/// pool on a snapshot taken when they start, and their results come back to the main thread.
class MockupDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the editor for its mockup")

public:
    /// The document of `mockup`, whose catalogue pictures are in `images`; `assets` keeps the
    /// decoded pictures renders share.
    MockupDocument(Mockup mockup, std::shared_ptr<ImageCache> images,
                   std::shared_ptr<AssetCache> assets, QObject* parent = nullptr);

    const Mockup& mockup() const { return m_mockup; }
    const MockupRenderConfiguration& configuration() const { return m_configuration; }
    /// The stored catalogue pictures the renderer reads.
    const ImageSource& images() const;
    /// The decoded pictures every render of this document shares.
    const std::shared_ptr<AssetCache>& assets() const { return m_assets; }

    /// Applies one edit of the user's: configurationChanged, then edited.
    void edit(const std::function<void(MockupRenderConfiguration&)>& change);
    /// Applies a change that is not the user's edit (a load, a reset): configurationChanged only.
    void change(const std::function<void(MockupRenderConfiguration&)>& change);
    /// The crop the cropper chose, as an edit.
    void setCropRect(const RectD& cropRect);

    /// The frame-only render of a snapshot of the configuration, off the main thread; `done`
    /// runs on the main thread (unless the document is gone by then) with the picture, or
    /// nothing when the render failed.
    void renderFrame(FrameOnlySteps steps, std::function<void(std::optional<QImage>)> done);

    /// The base frame picture's size in pixels; empty until the mockup's files are loaded.
    QSize frameSize() const { return m_frameSize; }
    void setFrameSize(QSize size);

Q_SIGNALS:
    /// Any field of the configuration changed.
    void configurationChanged();
    /// The user edited the configuration (after configurationChanged).
    void edited();
    void frameSizeChanged();

private:
    Mockup m_mockup;
    std::shared_ptr<ImageCache> m_images;
    std::shared_ptr<AssetCache> m_assets;
    MockupRenderConfiguration m_configuration;
    QSize m_frameSize;
};

}  // namespace corvisto
