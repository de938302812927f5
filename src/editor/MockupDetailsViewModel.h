// The editor of one mockup: the asset load, the preview and the screen's flags and alerts,
// around the document the sheets edit.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/Mockup.h"
#include "common/Geometry.h"
#include "common/Result.h"
#include "editor/ColorSwatchModel.h"
#include "editor/CompositionFiles.h"
#include "editor/MockupExporter.h"
#include "editor/MockupInfo.h"
#include "editor/PictureSlots.h"
#include "editor/RenderCoalescer.h"
#include "render/MockupConfigurations.h"
#include "render/Renderer.h"
#include "ui_support/AppServices.h"
#include "ui_support/MockupDocument.h"
#include "ui_support/MockupViewConfig.h"

namespace corvisto {

class AssetCache;
class ImageCache;
class ImageSource;

/// State and procedures of the mockup editor screen. Main thread only: the configuration is
/// read and written here, renders run on the thread pool on a snapshot taken when they start,
/// and every result comes back to the main thread.
class MockupDetailsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application for one mockup")
    /// The mockup and its configuration, which the sheets edit.
    Q_PROPERTY(corvisto::MockupDocument* document READ document CONSTANT)
    Q_PROPERTY(QString mockupId READ mockupId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isTransparent READ isTransparent CONSTANT)
    Q_PROPERTY(bool hasColorVariations READ hasColorVariations CONSTANT)
    /// The mockup has a "GLARE" layer, a "SHADOW" layer, a reflection line.
    Q_PROPERTY(bool hasGlareLayer READ hasGlareLayer CONSTANT)
    Q_PROPERTY(bool hasShadowLayer READ hasShadowLayer CONSTANT)
    Q_PROPERTY(bool hasReflection READ hasReflection CONSTANT)
    Q_PROPERTY(QStringList imageTabTitles READ imageTabTitles NOTIFY imageTabTitlesChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool isPhone READ isPhone WRITE setIsPhone NOTIFY isPhoneChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY favoritesChanged)
    Q_PROPERTY(bool isRendering READ isRendering NOTIFY isRenderingChanged)
    /// Share of the mockup's files downloaded during a load, 0 to 1.
    Q_PROPERTY(double loadProgress READ loadProgress NOTIFY loadProgressChanged)
    /// The latest preview; null until the first render ends.
    Q_PROPERTY(QVariant preview READ previewVariant NOTIFY previewChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    /// Previews finished so far.
    Q_PROPERTY(int renderCount READ renderCount NOTIFY previewChanged)
    Q_PROPERTY(bool showResetAlert READ showResetAlert WRITE setShowResetAlert NOTIFY
                   showResetAlertChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY
                   showErrorAlertChanged)
    Q_PROPERTY(bool showRenderErrorAlert READ showRenderErrorAlert WRITE setShowRenderErrorAlert
                   NOTIFY showRenderErrorAlertChanged)

    Q_PROPERTY(corvisto::ColorSwatchModel* colorSwatches READ colorSwatches CONSTANT)
    /// The screens' and the background's pictures.
    Q_PROPERTY(corvisto::PictureSlots* pictures READ pictures CONSTANT)
    /// The export and the share panel.
    Q_PROPERTY(corvisto::MockupExporter* exporter READ exporter CONSTANT)
    /// Saving and opening compositions.
    Q_PROPERTY(corvisto::CompositionFiles* compositions READ compositions CONSTANT)
    /// The info panel.
    Q_PROPERTY(corvisto::MockupInfo* info READ info CONSTANT)
    /// Why the last picture handed in, save or open failed, for the user; empty when it worked
    /// or once the alert showing it is dismissed.
    Q_PROPERTY(QString pictureMessage READ pictureMessage WRITE setPictureMessage NOTIFY
                   pictureMessageChanged)

    /// The user changed the composition since it was loaded, saved, opened or reset.
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)

    // Configuration fields the sections bind to; each write ends with a preview request.
    Q_PROPERTY(bool flip READ flip WRITE setFlip NOTIFY configurationChanged)
    Q_PROPERTY(bool glare READ glare WRITE setGlare NOTIFY configurationChanged)
    Q_PROPERTY(bool shadow READ shadow WRITE setShadow NOTIFY configurationChanged)
    Q_PROPERTY(int reflectionHeight READ reflectionHeight WRITE setReflectionHeight NOTIFY
                   configurationChanged)
    /// What fills a transparent mockup's background; stored as its name ("Image").
    Q_PROPERTY(corvisto::MockupDetailsViewModel::BackgroundKind backgroundKind READ backgroundKind
                   WRITE setBackgroundKind NOTIFY configurationChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   configurationChanged)
    /// The chosen colour variation's `color`; empty for the frame's own picture.
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY configurationChanged)

public:
    /// In the order the Background Fill menu lists them.
    enum class BackgroundKind { None, Color, Gradient, Image };
    Q_ENUM(BackgroundKind)

    /// An editor for `mockup`; `config` is the window's catalogue state, whose `isLoading`
    /// the editor sets while it loads.
    MockupDetailsViewModel(Mockup mockup, MockupViewConfig* config, AppServices services,
                           QObject* parent = nullptr);
    ~MockupDetailsViewModel() override;

    MockupDocument* document() const { return m_document; }
    const Mockup& mockup() const { return m_mockup; }
    const MockupRenderConfiguration& configuration() const { return m_configuration; }
    /// Applies one edit to the document's configuration; a preview follows.
    void edit(const std::function<void(MockupRenderConfiguration&)>& change) {
        m_document->edit(change);
    }

    // --- The screen --------------------------------------------------------------------------

    QString mockupId() const;
    QString title() const;
    bool isTransparent() const { return m_mockup.isTransparent; }
    bool hasColorVariations() const { return !m_mockup.colorVariations.empty(); }
    bool hasGlareLayer() const;
    bool hasShadowLayer() const;
    bool hasReflection() const { return m_mockup.reflectionPosition > 0; }
    QStringList imageTabTitles() const { return m_imageTabTitles; }
    QString selectedTab() const { return m_selectedTab; }
    void setSelectedTab(const QString& tab);
    bool isPhone() const { return m_isPhone; }
    void setIsPhone(bool phone);
    bool isFavorite() const;
    bool isRendering() const { return m_coalescer.isRunning(); }
    double loadProgress() const { return m_loadProgress; }
    QImage preview() const { return m_preview; }
    QVariant previewVariant() const { return m_preview; }
    bool hasPreview() const { return !m_preview.isNull(); }
    int renderCount() const { return m_renderCount; }
    bool showResetAlert() const { return m_showResetAlert; }
    void setShowResetAlert(bool show);
    bool showErrorAlert() const { return m_showErrorAlert; }
    void setShowErrorAlert(bool show);
    bool showRenderErrorAlert() const { return m_showRenderErrorAlert; }
    void setShowRenderErrorAlert(bool show);

    bool flip() const { return m_configuration.flip; }
    void setFlip(bool flip);
    bool glare() const { return m_configuration.glare; }
    void setGlare(bool glare);
    bool shadow() const { return m_configuration.shadow; }
    void setShadow(bool shadow);
    int reflectionHeight() const { return m_configuration.reflectionHeight; }
    void setReflectionHeight(int height);
    BackgroundKind backgroundKind() const;
    void setBackgroundKind(BackgroundKind kind);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    QString color() const;
    void setColor(const QString& color);

    ColorSwatchModel* colorSwatches() const { return m_colorSwatches; }
    PictureSlots* pictures() const { return m_pictures; }
    MockupExporter* exporter() const { return m_exporter; }
    CompositionFiles* compositions() const { return m_compositions; }
    MockupInfo* info() const { return m_info; }
    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    QString pictureMessage() const { return m_pictureMessage; }
    void setPictureMessage(const QString& message);

    /// Renders the composition at export size and writes it to the export folder; then the
    /// share panel opens, or the "Error" alert when the render or the write failed.
    Q_INVOKABLE void exportMockup();

    /// The screen was shown: favourites, colour tab, and the first load unless it already
    /// happened.
    Q_INVOKABLE void appear();
    /// Prefetches the mockup's files, makes the colour thumbnails, seeds the screens and
    /// renders the first preview; `isLoading` is set meanwhile.
    Q_INVOKABLE void loadMockup();
    /// Puts the placeholder pictures into every screen, dropping the user's.
    void seedDefaultImages();
    /// Asks for a preview. `completion`, when given, runs on the main thread once a render
    /// that includes the configuration as it is now has ended, or at once when there is
    /// nothing to render.
    void renderPreview(std::function<void()> completion = {});
    Q_INVOKABLE void requestPreview() { renderPreview(); }
    Q_INVOKABLE void toggleFavorite();
    /// The reset the "Warning" alert confirms.
    Q_INVOKABLE void reset();
    /// The screen is leaving: a load in progress no longer holds the window's loading state.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    /// Any field of the configuration changed.
    void configurationChanged();
    void imageTabTitlesChanged();
    void selectedTabChanged();
    void isPhoneChanged();
    void favoritesChanged();
    void isRenderingChanged();
    void loadProgressChanged();
    void previewChanged();
    void showResetAlertChanged();
    void showErrorAlertChanged();
    void showRenderErrorAlertChanged();
    void pictureMessageChanged();
    void hasUnsavedChangesChanged();
    /// A load ended; `succeeded` tells how.
    void loadFinished(bool succeeded);
    /// An export ended; `succeeded` is false when nothing was shared.
    void exportFinished(bool succeeded);
    /// The screen left for good (leave()).
    void left();

private:
    void change(const std::function<void(MockupRenderConfiguration&)>& change, bool preview);
    void finishLoad(bool succeeded);
    void requestRender(std::function<void()> completion);
    void startRender();
    void finishRender(std::optional<QImage> image);
    void setLoading(bool loading);
    void setLoadProgress(double progress);
    void selectFirstColor();
    void refreshSwatches();
    void setHasUnsavedChanges(bool unsaved);

    // First: the references below point into it.
    MockupDocument* m_document;
    const Mockup& m_mockup;
    const MockupRenderConfiguration& m_configuration;
    // The window may go first when the app shuts down while the editor still exists.
    QPointer<MockupViewConfig> m_config;
    AppServices m_services;
    std::shared_ptr<ImageCache> m_images;
    std::shared_ptr<AssetCache> m_assets;
    // Catalogue pictures at render sizes, kept on disk beside the downloaded originals.
    std::shared_ptr<const DecodedPictureStore> m_store;
    ColorSwatchModel* m_colorSwatches;
    PictureSlots* m_pictures;
    MockupExporter* m_exporter;
    CompositionFiles* m_compositions;
    MockupInfo* m_info;
    QString m_pictureMessage;
    RenderCoalescer m_coalescer;
    // Set to stop the running preview render once a newer request supersedes it.
    std::shared_ptr<std::atomic<bool>> m_renderCancelled;
    // Since a preview was last shown: a superseded render is stopped only while previews keep
    // coming, so that a long run of edits still shows some.
    QElapsedTimer m_sinceShown;
    // Completions of requests the running render covers, then of those the next one covers.
    std::vector<std::function<void()>> m_runningCompletions;
    std::vector<std::function<void()>> m_pendingCompletions;
    QImage m_preview;
    int m_renderCount = 0;
    double m_loadProgress = 0;
    QStringList m_imageTabTitles{"Info", "Mockup", "Layers"};
    QString m_selectedTab{"Layers"};
    std::vector<std::string> m_favorites;
    bool m_isPhone = false;
    bool m_showResetAlert = false;
    bool m_showErrorAlert = false;
    bool m_showRenderErrorAlert = false;
    bool m_holdsLoading = false;
    bool m_hasUnsavedChanges = false;
};

}  // namespace corvisto
