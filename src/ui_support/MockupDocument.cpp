/*
 * Holds one mockup with its render configuration and turns the two into a picture in the
 * background. Configuration writes go through change(), which lets the caller's function modify
 * the configuration in place and then signals; edit() adds a second signal to that, and
 * setCropRect() is an edit. renderFrame() only reads the configuration.
 */
#include "ui_support/MockupDocument.h"

#include "platform/ImageCache.h"
#include "render/AssetCache.h"
#include "ui_support/MainThread.h"
#include "ui_support/PropertyUpdate.h"
#include "ui_support/RasterImage.h"

namespace corvisto {

MockupDocument::MockupDocument(Mockup mockup, std::shared_ptr<ImageCache> images,
                               std::shared_ptr<AssetCache> assets, QObject* parent)
    : QObject(parent)
    , m_mockup(std::move(mockup))
    , m_images(std::move(images))
    , m_assets(std::move(assets)) {}

const ImageSource& MockupDocument::images() const {
    return *m_images;
}

void MockupDocument::change(const std::function<void(MockupRenderConfiguration&)>& change) {
    change(m_configuration);
    Q_EMIT configurationChanged();
}

void MockupDocument::edit(const std::function<void(MockupRenderConfiguration&)>& change) {
    // The parameter hides the method of the same name, so this-> is what selects the method.
    this->change(change);
    Q_EMIT edited();
}

void MockupDocument::setCropRect(const RectD& cropRect) {
    edit([&](MockupRenderConfiguration& configuration) { configuration.cropRect = cropRect; });
}

void MockupDocument::setFrameSize(QSize size) {
    updateProperty(this, m_frameSize, size, &MockupDocument::frameSizeChanged);
}

void MockupDocument::renderFrame(FrameOnlySteps steps,
                                 std::function<void(std::optional<QImage>)> done) {
    // The worker gets copies of the mockup and configuration, so a later edit cannot alter a
    // running render, and shared pointers that keep both caches alive until it ends.
    runInBackground(
        this,
        [mockup = m_mockup, snapshot = m_configuration, images = m_images, assets = m_assets,
         steps]() -> std::optional<QImage> {
            const auto frame =
                CVHelper::renderFrameOnly(mockup, snapshot, steps, *images, assets.get());
            return frame ? toQImage(*frame) : std::nullopt;
        },
        [done = std::move(done)](MockupDocument&, std::optional<QImage> image) {
            done(std::move(image));
        });
}

}  // namespace corvisto
