// Export and share: the composition rendered at export size into a file, and what the share
// panel does with that file (save as, save to Pictures, drag, copy, open).
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/Result.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

class DecodedPictureStore;
class ImageCache;
class Preferences;

/// The exports of one document. Main thread only; the render and the write run on the pool on
/// a snapshot of the configuration.
class MockupExporter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")
    /// The file of the last export, shown in the share panel.
    Q_PROPERTY(QUrl exportedFile READ exportedFile NOTIFY exportedFileChanged)
    Q_PROPERTY(QString exportedFileName READ exportedFileName NOTIFY exportedFileChanged)
    /// Where "Save As..." suggests to save the export: its name in saveFolder.
    Q_PROPERTY(QUrl suggestedSaveFile READ suggestedSaveFile NOTIFY exportedFileChanged)
    Q_PROPERTY(bool showSharePanel READ showSharePanel WRITE setShowSharePanel NOTIFY
                   showSharePanelChanged)
    /// Where "Save As..." starts for the export: the folder the user last saved one to while it
    /// exists, else the Pictures folder.
    Q_PROPERTY(QUrl saveFolder READ saveFolder NOTIFY saveFolderChanged)
    /// Where the last "Save to Pictures" of this export went; empty before one.
    Q_PROPERTY(QString savedMessage READ savedMessage NOTIFY savedMessageChanged)

public:
    /// The exporter of `document`, whose catalogue pictures are in `images` and, decoded at
    /// render sizes, in `store`; `preferences` (may be null) keeps the last save folder.
    MockupExporter(MockupDocument* document, std::shared_ptr<ImageCache> images,
                   std::shared_ptr<const DecodedPictureStore> store,
                   std::shared_ptr<Preferences> preferences, QObject* parent = nullptr);

    QUrl exportedFile() const { return m_exportedFile; }
    QString exportedFileName() const { return m_exportedFile.fileName(); }
    QUrl suggestedSaveFile() const;
    bool showSharePanel() const { return m_showSharePanel; }
    void setShowSharePanel(bool show);
    QUrl saveFolder() const;
    QString savedMessage() const { return m_savedMessage; }
    /// Where exports are written (a private folder of the user's by default).
    void setExportFolder(std::filesystem::path folder) { m_exportFolder = std::move(folder); }

    /// Renders the composition at export size and writes it to the export folder; then the
    /// share panel opens. `finished` tells how it ended.
    void start();
    /// Copies the last export to `target` (a file: URL or a plain path; the export's suffix is
    /// added to a name without one), replacing it whole; whether it worked (else `refused` says
    /// why).
    Q_INVOKABLE bool saveExportAs(const QUrl& target);
    /// Copies the last export into the Pictures folder (made when missing), named after the
    /// mockup and the time; whether it worked (savedMessage says where it went, else `refused`
    /// why it did not).
    Q_INVOKABLE bool saveToPictures();
    /// Drags the last export out of the window: its file URL and its picture. Returns when the
    /// drag ends.
    Q_INVOKABLE void dragExport();
    Q_INVOKABLE void copyExportToClipboard();
    Q_INVOKABLE void openExport();

Q_SIGNALS:
    void exportedFileChanged();
    void saveFolderChanged();
    void savedMessageChanged();
    void showSharePanelChanged();
    /// An export ended; `succeeded` is false when nothing was written.
    void finished(bool succeeded);
    /// Why a save of the export failed, for the user.
    void refused(const QString& message);

private:
    void finish(std::optional<Result<std::filesystem::path>> written, double seconds);

    MockupDocument* m_document;
    std::shared_ptr<ImageCache> m_images;
    std::shared_ptr<const DecodedPictureStore> m_store;
    std::shared_ptr<Preferences> m_preferences;
    std::filesystem::path m_exportFolder;
    QUrl m_exportedFile;
    bool m_showSharePanel = false;
    QString m_savedMessage;
};

}  // namespace corvisto
