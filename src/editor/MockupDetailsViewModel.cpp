// The editor's procedures: load, seed, preview scheduling, favourites, reset and the
// configuration fields the sections bind to.
#include "editor/MockupDetailsViewModel.h"

#include <QTimer>
#include <algorithm>
#include <array>
#include <iostream>

#include "catalogue/Browsing.h"
#include "catalogue/MockupQueries.h"
#include "editor/ColorThumbnails.h"
#include "editor/SlotPicture.h"
#include "platform/ImageCache.h"
#include "platform/ImageDownloader.h"
#include "platform/KeyValueStore.h"
#include "platform/Telemetry.h"
#include "render/AssetCache.h"
#include "render/Prefetch.h"
#include "ui_support/MainThread.h"
#include "ui_support/MockupViewConfig.h"
#include "ui_support/PropertyUpdate.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

constexpr const char* kColorsTab = "Colors";
// The stored names of the background kinds, in the enum's order.
constexpr std::array kBackgroundFills = {background_fills::kNone, background_fills::kColor,
                                         background_fills::kGradient, background_fills::kImage};

void reportStoreFailure(const Result<void>& written) {
    if (!written) {
        std::cerr << "could not store favourites: " << written.error().message << '\n';
    }
}

Rgba toRgba(const QColor& color) {
    return Rgba{color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

QColor toQColor(const Rgba& color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

QImage decodedThumbnail(const std::optional<SharedBytes>& bytes) {
    if (!bytes) {
        return {};
    }
    return QImage::fromData((*bytes)->data(), static_cast<int>((*bytes)->size()));
}

void runAll(const std::vector<std::function<void()>>& completions) {
    for (const auto& completion : completions) {
        completion();
    }
}

}  // namespace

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
    , m_assets(m_document->assets())
    , m_store(std::make_shared<DecodedPictureStore>(m_images->folder().parent_path() / "decoded"))
    , m_colorSwatches(new ColorSwatchModel(this))
    , m_pictures(new PictureSlots(m_document, m_images, this))
    , m_exporter(new MockupExporter(m_document, m_images, m_store, m_services.preferences, this))
    , m_compositions(new CompositionFiles(m_document, this))
    , m_info(new MockupInfo(m_document, this)) {
    connect(m_document, &MockupDocument::configurationChanged, this, [this] {
        m_colorSwatches->setSelectedColor(color());
        Q_EMIT configurationChanged();
    });
    connect(m_document, &MockupDocument::edited, this, [this] {
        renderPreview();
        setHasUnsavedChanges(true);
    });
    connect(m_pictures, &PictureSlots::refused, this, &MockupDetailsViewModel::setPictureMessage);
    connect(m_exporter, &MockupExporter::refused, this, &MockupDetailsViewModel::setPictureMessage);
    connect(m_compositions, &CompositionFiles::refused, this,
            &MockupDetailsViewModel::setPictureMessage);
    connect(m_compositions, &CompositionFiles::unsavedChanged, this,
            &MockupDetailsViewModel::setHasUnsavedChanges);
    connect(m_exporter, &MockupExporter::finished, this, [this](bool succeeded) {
        setLoading(false);
        if (!succeeded) {
            setShowRenderErrorAlert(true);
        }
        Q_EMIT exportFinished(succeeded);
    });
}

MockupDetailsViewModel::~MockupDetailsViewModel() {
    if (m_renderCancelled) {
        *m_renderCancelled = true;
    }
    leave();
}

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

bool MockupDetailsViewModel::hasGlareLayer() const {
    return firstLayerOfType(m_mockup, layer_types::kGlare) != nullptr;
}

bool MockupDetailsViewModel::hasShadowLayer() const {
    return firstLayerOfType(m_mockup, layer_types::kShadow) != nullptr;
}

bool MockupDetailsViewModel::isFavorite() const {
    return std::find(m_favorites.begin(), m_favorites.end(), m_mockup.id) != m_favorites.end();
}

void MockupDetailsViewModel::setSelectedTab(const QString& tab) {
    updateProperty(this, m_selectedTab, tab, &MockupDetailsViewModel::selectedTabChanged);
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
    if (m_holdsLoading == loading) {
        return;
    }
    m_holdsLoading = loading;
    if (m_config) {
        m_config->setIsLoading(loading);
    }
}

// --- Configuration ---------------------------------------------------------------------------

void MockupDetailsViewModel::change(const std::function<void(MockupRenderConfiguration&)>& change,
                                    bool preview) {
    m_document->change(change);
    if (preview) {
        renderPreview();
    }
}

void MockupDetailsViewModel::setHasUnsavedChanges(bool unsaved) {
    updateProperty(this, m_hasUnsavedChanges, unsaved,
                   &MockupDetailsViewModel::hasUnsavedChangesChanged);
}

void MockupDetailsViewModel::setFlip(bool flip) {
    if (flip != m_configuration.flip) {
        edit([&](MockupRenderConfiguration& configuration) { configuration.flip = flip; });
    }
}

void MockupDetailsViewModel::setGlare(bool glare) {
    if (glare != m_configuration.glare) {
        edit([&](MockupRenderConfiguration& configuration) { configuration.glare = glare; });
    }
}

void MockupDetailsViewModel::setShadow(bool shadow) {
    if (shadow != m_configuration.shadow) {
        edit([&](MockupRenderConfiguration& configuration) { configuration.shadow = shadow; });
    }
}

void MockupDetailsViewModel::setReflectionHeight(int height) {
    if (height != m_configuration.reflectionHeight) {
        edit([&](MockupRenderConfiguration& configuration) {
            configuration.reflectionHeight = height;
        });
    }
}

MockupDetailsViewModel::BackgroundKind MockupDetailsViewModel::backgroundKind() const {
    const auto known =
        std::find(kBackgroundFills.begin(), kBackgroundFills.end(), m_configuration.backgroundFill);
    // A stored name this version does not know shows as no fill.
    return known == kBackgroundFills.end()
               ? BackgroundKind::None
               : static_cast<BackgroundKind>(known - kBackgroundFills.begin());
}

void MockupDetailsViewModel::setBackgroundKind(BackgroundKind kind) {
    const std::string value(kBackgroundFills.at(static_cast<std::size_t>(kind)));
    if (value == m_configuration.backgroundFill) {
        return;
    }
    edit([&](MockupRenderConfiguration& configuration) {
        configuration.backgroundFill = value;
        // Leaving "Image" forgets the picture and how it was placed.
        if (kind != BackgroundKind::Image) {
            configuration.backgroundImagePosition = PointD{};
            configuration.backgroundImageData = nullptr;
            configuration.backgroundImageAdjustments = std::nullopt;
            configuration.backgroundImageZoom = 1.0;
        }
    });
}

QColor MockupDetailsViewModel::backgroundColor() const {
    return toQColor(m_configuration.backgroundColor);
}

void MockupDetailsViewModel::setBackgroundColor(const QColor& color) {
    const Rgba value = toRgba(color);
    if (value == m_configuration.backgroundColor) {
        return;
    }
    change([&](MockupRenderConfiguration& configuration) { configuration.backgroundColor = value; },
           m_configuration.backgroundFill == background_fills::kColor);
}

QString MockupDetailsViewModel::color() const {
    return QString::fromStdString(m_configuration.color.value_or(std::string()));
}

void MockupDetailsViewModel::setColor(const QString& color) {
    std::optional<std::string> value;
    if (!color.isEmpty()) {
        value = color.toStdString();
    }
    if (value != m_configuration.color) {
        edit([&](MockupRenderConfiguration& configuration) { configuration.color = value; });
    }
}

void MockupDetailsViewModel::selectFirstColor() {
    if (!m_mockup.colorVariations.empty()) {
        change(
            [&](MockupRenderConfiguration& configuration) {
                configuration.color = m_mockup.colorVariations.front().color;
            },
            false);
    }
}

void MockupDetailsViewModel::setPictureMessage(const QString& message) {
    updateProperty(this, m_pictureMessage, message, &MockupDetailsViewModel::pictureMessageChanged);
}

void MockupDetailsViewModel::exportMockup() {
    if (m_holdsLoading) {
        return;  // a load or another export still runs; its end would clear the loading state
    }
    setLoading(true);
    m_exporter->start();
}

// --- Load --------------------------------------------------------------------------------------

void MockupDetailsViewModel::appear() {
    reportStoreFailure(m_services.store->synchronize());
    m_favorites = m_services.store->textList(KeyValueStore::kFavoritesKey);
    Q_EMIT favoritesChanged();
    if (hasColorVariations()) {
        selectFirstColor();
        if (!m_imageTabTitles.contains(kColorsTab)) {
            m_imageTabTitles.insert(1, kColorsTab);
            Q_EMIT imageTabTitlesChanged();
        }
    }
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
    QPointer<MockupDetailsViewModel> guard(this);
    DownloaderFetcher fetcher(*m_services.downloader, [guard](DownloadProgress progress) {
        const double share = progress.total == 0 ? 1.0
                                                 : static_cast<double>(progress.done) /
                                                       static_cast<double>(progress.total);
        postToMain(guard, [share](MockupDetailsViewModel& self) { self.setLoadProgress(share); });
    });
    CVHelper::prefetchImages(
        m_mockup, fetcher, [guard, mockup = m_mockup, images = m_images](bool fetched) {
            // Thumbnails are made on the pool, not on the downloader's own threads.
            QThreadPool::globalInstance()->start([guard, mockup, images, fetched] {
                if (fetched) {
                    storeColorThumbnails(mockup, *images);
                }
                postToMain(guard,
                           [fetched](MockupDetailsViewModel& self) { self.finishLoad(fetched); });
            });
        });
}

void MockupDetailsViewModel::finishLoad(bool succeeded) {
    if (!succeeded) {
        setLoading(false);
        setShowErrorAlert(true);
        Q_EMIT loadFinished(false);
        return;
    }
    refreshSwatches();
    seedDefaultImages();
    renderPreview([this] {
        setLoading(false);
        Q_EMIT loadFinished(true);
    });
}

void MockupDetailsViewModel::refreshSwatches() {
    std::vector<ColorSwatchModel::Swatch> swatches;
    for (const ColorVariation& variation : m_mockup.colorVariations) {
        swatches.push_back({QString::fromStdString(variation.color),
                            decodedThumbnail(m_images->bytes(variation.id))});
    }
    m_colorSwatches->setSwatches(std::move(swatches));
    m_colorSwatches->setSelectedColor(color());
    if (const auto frame = baseFrameSize(m_mockup, *m_images)) {
        m_document->setFrameSize(
            QSize(static_cast<int>(frame->width), static_cast<int>(frame->height)));
    }
}

void MockupDetailsViewModel::seedDefaultImages() {
    auto dictionary = makeLayersConfigDictionary(m_mockup);
    if (!dictionary) {
        std::cerr << "the placeholder picture wave1.jpg is missing from the resources\n";
        return;
    }
    change(
        [&](MockupRenderConfiguration& configuration) {
            configuration.layersConfigDictionary = std::move(*dictionary);
        },
        false);
}

// --- Preview -----------------------------------------------------------------------------------

void MockupDetailsViewModel::renderPreview(std::function<void()> completion) {
    // Never inside the caller's turn: edits made together end in one request.
    QTimer::singleShot(0, this, [this, completion = std::move(completion)]() mutable {
        requestRender(std::move(completion));
    });
}

void MockupDetailsViewModel::requestRender(std::function<void()> completion) {
    if (m_configuration.layersConfigDictionary.empty()) {
        if (completion) {
            completion();
        }
        return;
    }
    const bool startNow = m_coalescer.request();
    // A newer request supersedes the running render: stop it, unless no preview has been shown
    // for a while (then it finishes, so edits in quick succession still show progress).
    constexpr qint64 kLongestWithoutPreviewMs = 250;
    if (!startNow && m_renderCancelled && m_sinceShown.isValid() &&
        m_sinceShown.elapsed() < kLongestWithoutPreviewMs) {
        *m_renderCancelled = true;
    }
    if (completion) {
        (startNow ? m_runningCompletions : m_pendingCompletions).push_back(std::move(completion));
    }
    if (startNow) {
        Q_EMIT isRenderingChanged();
        startRender();
    }
}

void MockupDetailsViewModel::startRender() {
    m_renderCancelled = std::make_shared<std::atomic<bool>>(false);
    runInBackground(
        this,
        [mockup = m_mockup, snapshot = m_configuration, images = m_images, assets = m_assets,
         store = m_store, cancelled = m_renderCancelled]() -> std::optional<QImage> {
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
        [](MockupDetailsViewModel& self, std::optional<QImage> image) {
            self.finishRender(std::move(image));
        });
}

void MockupDetailsViewModel::finishRender(std::optional<QImage> image) {
    const bool superseded = !image && m_renderCancelled && *m_renderCancelled;
    if (image) {
        m_preview = std::move(*image);
        m_sinceShown.start();
    } else if (!superseded && m_preview.isNull()) {
        // Without a first preview the editor shows nothing at all; say why.
        setPictureMessage(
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
        startRender();
    } else {
        Q_EMIT isRenderingChanged();
    }
    runAll(finished);
}

// --- Favourites and reset ----------------------------------------------------------------------

void MockupDetailsViewModel::toggleFavorite() {
    const bool wasFavorite = isFavorite();
    m_favorites = toggledFavorite(std::move(m_favorites), m_mockup.id);
    Q_EMIT favoritesChanged();
    Telemetry::send(wasFavorite ? "remove_mockup_to_favorites" : "add_mockup_to_favorites",
                    {{"mockupId", m_mockup.id}, {"title", m_mockup.title}});
    reportStoreFailure(m_services.store->setTextList(KeyValueStore::kFavoritesKey, m_favorites));
    reportStoreFailure(m_services.store->synchronize());
}

void MockupDetailsViewModel::reset() {
    change([](MockupRenderConfiguration& configuration) { configuration.reset(); }, false);
    setHasUnsavedChanges(false);
    QTimer::singleShot(0, this, [this] {
        seedDefaultImages();
        selectFirstColor();
        renderPreview();
    });
}

}  // namespace corvisto
