// The editor of one mockup: the asset load, the screen's tabs, flags and alerts, and the
// objects around the document the sheets edit.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "editor/ColorsSectionViewModel.h"
#include "editor/CompositionFiles.h"
#include "editor/EditorTabs.h"
#include "editor/FavoriteStar.h"
#include "editor/MockupExporter.h"
#include "editor/MockupInfo.h"
#include "editor/MockupSectionViewModel.h"
#include "editor/PictureSlots.h"
#include "editor/PreviewScheduler.h"
#include "ui_support/AppServices.h"
#include "ui_support/MockupDocument.h"
#include "ui_support/MockupViewConfig.h"

namespace corvisto {

class DecodedPictureStore;
class ImageCache;

/// State and procedures of the mockup editor screen. Main thread only: the configuration is
/// read and written here, and every result of background work comes back here.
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
    Q_PROPERTY(corvisto::EditorTabs* tabs READ tabs CONSTANT)
    Q_PROPERTY(bool isPhone READ isPhone WRITE setIsPhone NOTIFY isPhoneChanged)
    /// The star: whether the mockup is a favourite.
    Q_PROPERTY(corvisto::FavoriteStar* favorite READ favorite CONSTANT)
    /// Share of the mockup's files downloaded during a load, 0 to 1.
    Q_PROPERTY(double loadProgress READ loadProgress NOTIFY loadProgressChanged)
    Q_PROPERTY(bool showResetAlert READ showResetAlert WRITE setShowResetAlert NOTIFY
                   showResetAlertChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY
                   showErrorAlertChanged)
    Q_PROPERTY(bool showRenderErrorAlert READ showRenderErrorAlert WRITE setShowRenderErrorAlert
                   NOTIFY showRenderErrorAlertChanged)

    /// The "Colors" section's variations.
    Q_PROPERTY(corvisto::ColorsSectionViewModel* colors READ colors CONSTANT)
    /// The preview of the composition.
    Q_PROPERTY(corvisto::PreviewScheduler* previews READ previews CONSTANT)
    /// The "Mockup" section's fields.
    Q_PROPERTY(corvisto::MockupSectionViewModel* mockupSection READ mockupSection CONSTANT)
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

public:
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
    EditorTabs* tabs() const { return m_tabs; }
    bool isPhone() const { return m_isPhone; }
    void setIsPhone(bool phone);
    FavoriteStar* favorite() const { return m_favorite; }
    double loadProgress() const { return m_loadProgress; }
    bool showResetAlert() const { return m_showResetAlert; }
    void setShowResetAlert(bool show);
    bool showErrorAlert() const { return m_showErrorAlert; }
    void setShowErrorAlert(bool show);
    bool showRenderErrorAlert() const { return m_showRenderErrorAlert; }
    void setShowRenderErrorAlert(bool show);

    ColorsSectionViewModel* colors() const { return m_colors; }
    PreviewScheduler* previews() const { return m_previews; }
    MockupSectionViewModel* mockupSection() const { return m_mockupSection; }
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

    /// The screen was shown: the star, the first colour, and the first load unless it
    /// already happened.
    Q_INVOKABLE void appear();
    /// Prefetches the mockup's files, makes the colour thumbnails, seeds the screens and
    /// renders the first preview; `isLoading` is set meanwhile.
    Q_INVOKABLE void loadMockup();
    /// Puts the placeholder pictures into every screen, dropping the user's.
    void seedDefaultImages();
    /// The reset the "Warning" alert confirms.
    Q_INVOKABLE void reset();
    /// The screen is leaving: a load in progress no longer holds the window's loading state.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void isPhoneChanged();
    void loadProgressChanged();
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
    void finishLoad(bool succeeded);
    void setLoading(bool loading);
    void setLoadProgress(double progress);
    void setHasUnsavedChanges(bool unsaved);

    // First: the references below point into it.
    MockupDocument* m_document;
    const Mockup& m_mockup;
    const MockupRenderConfiguration& m_configuration;
    // The window may go first when the app shuts down while the editor still exists.
    QPointer<MockupViewConfig> m_config;
    AppServices m_services;
    std::shared_ptr<ImageCache> m_images;
    // Catalogue pictures at render sizes, kept on disk beside the downloaded originals.
    std::shared_ptr<const DecodedPictureStore> m_store;
    EditorTabs* m_tabs;
    FavoriteStar* m_favorite;
    ColorsSectionViewModel* m_colors;
    PreviewScheduler* m_previews;
    MockupSectionViewModel* m_mockupSection;
    PictureSlots* m_pictures;
    MockupExporter* m_exporter;
    CompositionFiles* m_compositions;
    MockupInfo* m_info;
    QString m_pictureMessage;
    double m_loadProgress = 0;
    bool m_isPhone = false;
    bool m_showResetAlert = false;
    bool m_showErrorAlert = false;
    bool m_showRenderErrorAlert = false;
    bool m_holdsLoading = false;
    bool m_hasUnsavedChanges = false;
};

}  // namespace corvisto
