// The "Import Frame…" sheet: a device picture the user brings (file, drop or paste), its
// screens found automatically and shown as corners to drag, screens to add or remove, a title
// and a category, and saving the whole into the local catalogue of the user's own mockups.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "common/Bytes.h"
#include "common/Result.h"
#include "frames/ScreenDetection.h"
#include "render/Raster.h"

namespace corvisto {

class MockupViewConfig;

/// Main thread only. Reading the picture, detecting its screens and saving run on the thread
/// pool and report back to the main thread; a newer picture makes older results stale.
class ImportFrameViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    /// The picture as a QImage (a variant, as QML has no image value type); null before one.
    Q_PROPERTY(QVariant picture READ picture NOTIFY pictureChanged)
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY pictureChanged)
    /// Reading, detecting or saving is under way.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// What the user should know: how many screens were found, why none were, what failed.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    /// One entry per screen in the catalogue's order: a list of four points (top-left,
    /// top-right, bottom-right, bottom-left) in picture pixels.
    Q_PROPERTY(QVariantList screens READ screens NOTIFY screensChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    /// The categories' names as the category box lists them, and the chosen one's place there.
    Q_PROPERTY(QStringList categoryNames READ categoryNames CONSTANT)
    Q_PROPERTY(int categoryIndex READ categoryIndex WRITE setCategoryIndex NOTIFY categoryChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    ImportFrameViewModel(MockupViewConfig* config, std::filesystem::path folder,
                         QObject* parent = nullptr);

    QVariant picture() const { return m_image; }
    QSize pictureSize() const { return m_image.size(); }
    bool busy() const { return m_busy; }
    QString message() const { return m_message; }
    QVariantList screens() const;
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString category() const { return m_category; }
    void setCategory(const QString& category);
    static QStringList categoryNames();
    int categoryIndex() const;
    void setCategoryIndex(int index);
    bool canSave() const;

    /// A picture file on this computer.
    Q_INVOKABLE void openFile(const QUrl& file);
    /// An encoded picture, as a drop or a paste delivers it; `name` gives the default title.
    Q_INVOKABLE void openBytes(const QByteArray& bytes, const QString& name);
    /// The clipboard's picture or picture file; false when it holds neither.
    Q_INVOKABLE bool paste();
    /// Puts one corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) of a screen at
    /// (x, y) picture pixels, kept inside the picture.
    Q_INVOKABLE void moveCorner(int screen, int corner, double x, double y);
    /// Adds a screen in the middle of the picture, half its size, as the last screen.
    Q_INVOKABLE void addScreen();
    Q_INVOKABLE void removeScreen(int screen);
    /// Saves the frame into the local catalogue; `saved` follows with the new mockup's id.
    Q_INVOKABLE void save();
    /// Forgets the picture and its screens.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void pictureChanged();
    void busyChanged();
    void messageChanged();
    void screensChanged();
    void titleChanged();
    void categoryChanged();
    void canSaveChanged();
    void saved(const QString& mockupId);

private:
    using Corners = std::array<QPointF, 4>;
    struct Examined;

    void examine(std::function<ByteVector()> read, QString defaultTitle);
    void examined(Examined result);
    void setBusy(bool busy);
    void setMessage(const QString& message);
    void setScreens(std::vector<Corners> screens);
    /// Emits canSaveChanged when canSave() differs from `before`.
    void notifyCanSave(bool before);

    MockupViewConfig* m_config;
    std::filesystem::path m_folder;
    int m_serial = 0;
    std::optional<Raster> m_raster;
    std::optional<frames::ScreenDetection> m_detection;
    QImage m_image;
    std::vector<Corners> m_screens;
    bool m_busy = false;
    QString m_message;
    QString m_title;
    QString m_category = QStringLiteral("smartphone");
};

}  // namespace corvisto
