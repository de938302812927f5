// The editor's export, its share panel, and saving and opening compositions.
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <chrono>
#include <iostream>

#include "app/PropertyUpdate.h"
#include "editor/ExportFile.h"
#include "editor/MainThread.h"
#include "editor/MockupDetailsViewModel.h"
#include "editor/SlotPicture.h"
#include "platform/ImageCache.h"
#include "platform/Telemetry.h"
#include "render/AssetCache.h"
#include "render/CompositionFile.h"

namespace corvisto {

void MockupDetailsViewModel::setShowSharePanel(bool show) {
    updateProperty(this, m_showSharePanel, show, &MockupDetailsViewModel::showSharePanelChanged);
}

void MockupDetailsViewModel::exportMockup() {
    setLoading(true);
    const auto started = std::chrono::steady_clock::now();
    // The raised size goes into the export's own snapshot only: a preview that starts
    // meanwhile keeps the preview size, and nothing has to be put back afterwards.
    MockupRenderConfiguration snapshot = m_configuration;
    if (const auto frame = baseFrameSize(m_mockup, *m_images)) {
        snapshot.maxRenderSize = RenderGeometry::exportRenderSize(*frame);
    }
    runInBackground(
        this,
        [mockup = m_mockup, snapshot = std::move(snapshot), images = m_images, assets = m_assets,
         folder = m_exportFolder, started] {
            RenderOptions options;
            options.cache = assets.get();
            options.depth = mockup.isTransparent ? ComponentDepth::Sixteen : ComponentDepth::Eight;
            const auto raster = CVHelper::renderMockup(mockup, snapshot, *images, options);
            const std::chrono::duration<double> seconds =
                std::chrono::steady_clock::now() - started;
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
    setLoading(false);
    if (!written) {
        Telemetry::send("render_mockup_failed", {{"mockup_id", m_mockup.id}});
        setShowRenderErrorAlert(true);
        Q_EMIT exportFinished(false);
        return;
    }
    Telemetry::send("export_mockup", {{"mockupId", m_mockup.id},
                                      {"title", m_mockup.title},
                                      {"duration", exportDurationText(seconds)}});
    if (!*written) {
        // Sharing now would hand out whatever an earlier export left there.
        std::cerr << "could not write the export: " << written->error().message << '\n';
        setShowRenderErrorAlert(true);
        Q_EMIT exportFinished(false);
        return;
    }
    m_exportedFile = QUrl::fromLocalFile(QString::fromStdString(written->value().string()));
    Q_EMIT exportedFileChanged();
    setShowSharePanel(true);
    Q_EMIT exportFinished(true);
}

QUrl MockupDetailsViewModel::suggestedSaveFile() const {
    return QUrl::fromLocalFile(picturesFolder().toLocalFile() + "/" + exportedFileName());
}

bool MockupDetailsViewModel::saveExportAs(const QUrl& target) {
    if (m_exportedFile.isEmpty() || !target.isLocalFile()) {
        return false;
    }
    const QString path = target.toLocalFile();
    if (QFile::exists(path) && !QFile::remove(path)) {
        return false;
    }
    return QFile::copy(m_exportedFile.toLocalFile(), path);
}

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

bool MockupDetailsViewModel::saveComposition(const QUrl& file) {
    if (!file.isLocalFile()) {
        return false;
    }
    const auto written =
        writeCompositionFile(m_configuration, file.toLocalFile().toStdString(), m_mockup.id);
    if (!written) {
        setPictureMessage(QString::fromStdString(written.error().message));
        return false;
    }
    return true;
}

bool MockupDetailsViewModel::openComposition(const QUrl& file) {
    if (!file.isLocalFile()) {
        return false;
    }
    auto read = readCompositionFile(file.toLocalFile().toStdString());
    if (!read) {
        setPictureMessage(QString::fromStdString(read.error().message));
        return false;
    }
    // The composition keeps this editor's screens only; screens of another mockup are dropped.
    edit([&](MockupRenderConfiguration& configuration) {
        LayersConfigDictionary screens;
        for (auto& [layerId, slot] : read->layersConfigDictionary) {
            if (configuration.layersConfigDictionary.contains(layerId)) {
                screens.emplace(layerId, std::move(slot));
            }
        }
        for (auto& [layerId, slot] : configuration.layersConfigDictionary) {
            screens.emplace(layerId, slot);
        }
        read->layersConfigDictionary = std::move(screens);
        read->maxRenderSize = configuration.maxRenderSize;
        configuration = std::move(*read);
    });
    return true;
}

}  // namespace corvisto
