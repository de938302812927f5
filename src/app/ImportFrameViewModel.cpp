/*
 * Turns a picture into a frame mockup in the user's local catalogue. Files, raw bytes and
 * clipboard pictures all go through `examine()`, which decodes and detects on the thread pool, and
 * `examined()` then fills the members on the main thread. The user adjusts the screens there, and
 * `save()` sends copies of them back to the pool. `m_serial` ties these steps together: each new
 * run and `clear()` raise it, and a result carrying an older number is dropped. Whether saving is
 * possible is computed rather than stored, so code that changes one of its inputs compares the
 * answer before and after.
 */
#include "app/ImportFrameViewModel.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "catalogue/Browsing.h"
#include "common/ReadFile.h"
#include "frames/FramePicture.h"
#include "frames/LocalCatalogue.h"
#include "frames/ScreenMask.h"
#include "ui_support/MainThread.h"
#include "ui_support/MockupViewConfig.h"
#include "ui_support/PropertyUpdate.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

// Expects the points in the order `examined()` stores them: top-left, top-right, bottom-right,
// bottom-left.
frames::ScreenCorners cornersOf(const std::array<QPointF, 4>& points) {
    auto point = [](const QPointF& p) { return PointD{p.x(), p.y()}; };
    return {point(points[0]), point(points[1]), point(points[2]), point(points[3])};
}

// Passes the size along because a string view need not end in a null character.
QString qString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The categories a frame may join (ids as the catalogue has them) and their names.
constexpr std::pair<std::string_view, std::string_view> kCategories[] = {
    {"smartphone", "Phone"},
    {"ipad", "Tablet"},
    {"mac", "Computer"},
    {"watch", "Watch"},
    {"multiple-devices", "Several devices"},
};

QString foundMessage(std::size_t count) {
    if (count == 1) {
        return QStringLiteral("Found 1 screen. Drag its corners to adjust it.");
    }
    return QStringLiteral("Found %1 screens. Drag their corners to adjust them.").arg(count);
}

/// After the user added or removed a screen.
QString screensMessage(std::size_t count) {
    if (count == 0) {
        return QStringLiteral("No screen. Add one and drag its corners into place.");
    }
    if (count == 1) {
        return QStringLiteral("1 screen. Drag its corners to adjust it.");
    }
    return QStringLiteral("%1 screens. Drag their corners to adjust them.").arg(count);
}

}  // namespace

/// What the thread pool hands back after reading a picture.
struct ImportFrameViewModel::Examined {
    int serial = 0;
    QString title;
    // Holds an error until the worker has decoded the picture, so a result that was never filled
    // in reads as a failure.
    Result<Raster> raster = tl::unexpected(Error{});
    // Has three states: no value when the picture did not decode, an error when detection failed,
    // otherwise the detected screens.
    std::optional<Result<frames::ScreenDetection>> detection;
};

ImportFrameViewModel::ImportFrameViewModel(MockupViewConfig* config, std::filesystem::path folder,
                                           QObject* parent)
    : QObject(parent), m_config(config), m_folder(std::move(folder)) {}

QVariantList ImportFrameViewModel::screens() const {
    QVariantList list;
    for (const Corners& screen : m_screens) {
        // Each screen is wrapped in a variant because `append()` given a plain list would add its
        // points one by one: two screens would become eight entries instead of two.
        list.append(QVariant::fromValue(QVariantList{screen[0], screen[1], screen[2], screen[3]}));
    }
    return list;
}

void ImportFrameViewModel::setTitle(const QString& title) {
    const bool could = canSave();
    updateProperty(this, m_title, title, &ImportFrameViewModel::titleChanged);
    notifyCanSave(could);
}

// Callers must read `canSave()` before they change anything; afterwards the old answer can no
// longer be computed.
void ImportFrameViewModel::notifyCanSave(bool before) {
    if (before != canSave()) {
        Q_EMIT canSaveChanged();
    }
}

void ImportFrameViewModel::setCategory(const QString& category) {
    updateProperty(this, m_category, category, &ImportFrameViewModel::categoryChanged);
}

QStringList ImportFrameViewModel::categoryNames() {
    QStringList names;
    for (const auto& [id, name] : kCategories) {
        names.append(qString(name));
    }
    return names;
}

// Gives -1 for a category outside the table, which is possible because `setCategory()` accepts any
// text.
int ImportFrameViewModel::categoryIndex() const {
    const auto found =
        std::find_if(std::begin(kCategories), std::end(kCategories),
                     [&](const auto& each) { return qString(each.first) == m_category; });
    return found == std::end(kCategories) ? -1 : static_cast<int>(found - std::begin(kCategories));
}

// An index outside the table, such as -1 for no choice, leaves the category as it is.
void ImportFrameViewModel::setCategoryIndex(int index) {
    if (index >= 0 && index < static_cast<int>(std::size(kCategories))) {
        setCategory(qString(kCategories[index].first));
    }
}

// A title of blanks alone does not count. Being busy rules saving out too, so a second save cannot
// start while one is running.
bool ImportFrameViewModel::canSave() const {
    return m_raster && !m_screens.empty() && !m_busy && !m_title.trimmed().isEmpty();
}

void ImportFrameViewModel::openFile(const QUrl& file) {
    const QString path = file.toLocalFile();
    // The file is read on the worker. If that fails, the decoder gets empty bytes and its answer
    // decides the message. The default title drops only the last suffix: "my.frame.png" gives
    // "my.frame".
    examine(
        [path = path.toStdString()] {
            auto bytes = readFileContents(path);
            return bytes ? std::move(*bytes) : ByteVector{};
        },
        QFileInfo(path).completeBaseName());
}

void ImportFrameViewModel::openBytes(const QByteArray& bytes, const QString& name) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    // The bytes are copied because the worker may run after the caller's array is gone.
    examine([copy = ByteVector(first, first + bytes.size())] { return copy; }, name);
}

// Pixels win over links when the clipboard offers both. Of several links only the first is
// considered, and it must be a local file.
bool ImportFrameViewModel::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasImage()) {
        // Pasted pixels come without their file: PNG keeps their transparency.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        examine([image] { return pngBytes(image); }, QStringLiteral("Pasted frame"));
        return true;
    }
    if (data && data->hasUrls() && !data->urls().isEmpty() &&
        data->urls().constFirst().isLocalFile()) {
        openFile(data->urls().constFirst());
        return true;
    }
    return false;
}

// The current picture and its screens stay in place until the new result arrives; meanwhile the
// busy flag keeps them from being saved.
void ImportFrameViewModel::examine(std::function<ByteVector()> read, QString defaultTitle) {
    const int serial = ++m_serial;
    setBusy(true);
    setMessage(QStringLiteral("Looking for screens…"));
    // The first function runs on the pool and uses captured values only; members are touched in
    // the second.
    runInBackground(
        this,
        [read = std::move(read), serial, title = std::move(defaultTitle)] {
            Examined result;
            result.serial = serial;
            result.title = title;
            result.raster = frames::decodeFramePicture(read());
            if (result.raster) {
                result.detection = frames::detectScreens(*result.raster);
            }
            return result;
        },
        [](ImportFrameViewModel& self, Examined result) { self.examined(std::move(result)); });
}

void ImportFrameViewModel::examined(Examined result) {
    // Leaves the busy flag alone: by now it belongs to a newer run, or `clear()` has already reset
    // it.
    if (result.serial != m_serial) {
        return;
    }
    setBusy(false);
    // A picture that cannot be decoded changes only the message, so an earlier picture and its
    // screens survive.
    if (!result.raster) {
        setMessage(qString(result.raster.error().message));
        return;
    }
    const bool could = canSave();
    m_raster = std::move(*result.raster);
    m_image = toQImage(*m_raster);
    notifyCanSave(could);
    // The old detection describes the previous picture and must not reach the mask that `save()`
    // builds for this one.
    m_detection.reset();
    std::vector<Corners> screens;
    if (result.detection && *result.detection) {
        m_detection = std::move(**result.detection);
        for (const auto& screen : m_detection->screens) {
            const auto& c = screen.corners;
            screens.push_back({QPointF(c.tl.x, c.tl.y), QPointF(c.tr.x, c.tr.y),
                               QPointF(c.br.x, c.br.y), QPointF(c.bl.x, c.bl.y)});
        }
        setMessage(foundMessage(screens.size()));
    } else if (result.detection) {
        // Failed detection still keeps the picture, so that the user can add screens by hand.
        setMessage(qString(result.detection->error().message));
    }
    // Announced ahead of the screens because their corners are measured in the new picture's
    // pixels.
    Q_EMIT pictureChanged();
    setScreens(std::move(screens));
    setTitle(result.title.isEmpty() ? QStringLiteral("My frame") : result.title);
    // Without screens there is nothing to base a suggestion on, and the category chosen earlier
    // stays.
    if (!m_screens.empty()) {
        std::vector<frames::ScreenCorners> corners;
        for (const Corners& screen : m_screens) {
            corners.push_back(cornersOf(screen));
        }
        setCategory(qString(frames::suggestedCategory(corners)));
    }
}

void ImportFrameViewModel::moveCorner(int screen, int corner, double x, double y) {
    if (screen < 0 || screen >= static_cast<int>(m_screens.size()) || corner < 0 || corner > 3) {
        return;
    }
    // Both far edges are allowed: in a 400 by 300 picture, (450, -10) becomes (400, 0).
    const QPointF point(std::clamp(x, 0.0, static_cast<double>(m_image.width())),
                        std::clamp(y, 0.0, static_cast<double>(m_image.height())));
    auto& target = m_screens[static_cast<std::size_t>(screen)][static_cast<std::size_t>(corner)];
    // Dragging on beyond the edge often clamps to the same point, which then causes no signal.
    if (target == point) {
        return;
    }
    target = point;
    // Moving a corner leaves the number of screens unchanged, so `canSave()` needs no check here.
    Q_EMIT screensChanged();
}

void ImportFrameViewModel::addScreen() {
    if (!m_raster) {
        return;
    }
    const double w = m_image.width();
    const double h = m_image.height();
    // Works on a copy, since `setScreens()` must still see the old list to tell whether
    // `canSave()` changes. In a 400 by 300 picture the new screen runs from (100, 75) to (300,
    // 225).
    auto screens = m_screens;
    screens.push_back({QPointF(w * 0.25, h * 0.25), QPointF(w * 0.75, h * 0.25),
                       QPointF(w * 0.75, h * 0.75), QPointF(w * 0.25, h * 0.75)});
    setScreens(std::move(screens));
    setMessage(screensMessage(m_screens.size()));
}

// Screens after the removed one move down by one index, so callers must not keep old indexes.
// Removing the last remaining screen makes saving impossible.
void ImportFrameViewModel::removeScreen(int screen) {
    if (screen < 0 || screen >= static_cast<int>(m_screens.size())) {
        return;
    }
    auto screens = m_screens;
    screens.erase(screens.begin() + screen);
    setScreens(std::move(screens));
    setMessage(screensMessage(m_screens.size()));
}

void ImportFrameViewModel::save() {
    if (!canSave()) {
        return;
    }
    // The details are gathered before the work starts, so the worker never reads the members that
    // the main thread may change.
    frames::FrameDetails details;
    details.title = m_title.trimmed().toStdString();
    details.category = m_category.toStdString();
    for (const Corners& screen : m_screens) {
        details.screens.push_back(cornersOf(screen));
    }
    setBusy(true);
    setMessage(QStringLiteral("Saving…"));
    const int serial = ++m_serial;
    runInBackground(
        this,
        [raster = *m_raster, detection = m_detection, details = std::move(details),
         folder = m_folder]() mutable {
            // The mask follows the corners as the user left them, and must be in the details
            // before they are added. The detection is passed as null when there is none, as with
            // screens placed entirely by hand.
            details.mask = frames::maskForScreens(raster.width(), raster.height(), details.screens,
                                                  detection ? &*detection : nullptr);
            return frames::LocalCatalogue(folder).add(raster, details);
        },
        [serial](ImportFrameViewModel& self, Result<Mockup> entry) {
            if (serial != self.m_serial) {
                return;
            }
            self.setBusy(false);
            // After a failure the picture, screens and title stay, so the user can try again.
            if (!entry) {
                self.setMessage(qString(entry.error().message));
                return;
            }
            // The browser shows the new mockup at once, in its category under "My frames".
            const auto category = std::find_if(categorySegments().begin(), categorySegments().end(),
                                               [&](const CategorySegment& segment) {
                                                   return segment.categoryId == entry->category;
                                               });
            // When no segment has this category, the browser's selection stays as it was, but the
            // mockup is still added below.
            if (category != categorySegments().end()) {
                self.m_config->setSelection(category->value);
                self.m_config->setSelectedCategoryTag(entry->category);
                self.m_config->setSelectedSubCategoryTag(
                    Tag{"My frames", std::string(tag_ids::kOwnFrames)});
            }
            auto mockups = self.m_config->mockups();
            // `withFileUrls()` works on a list, so the single entry is wrapped in one and taken
            // out again.
            mockups.push_back(frames::withFileUrls({*entry}, self.m_folder).front());
            self.m_config->setMockups(std::move(mockups));
            const QString id = QString::fromStdString(entry->id);
            self.clear();
            // Emitted last, when the mockup is already in the configuration and this form is
            // empty, so a receiver can look the id up straight away.
            Q_EMIT self.saved(id);
        });
}

// Raising the serial makes running work stale. Stale results return without touching the busy
// flag, so it has to be reset here. The chosen category is kept for the next picture.
void ImportFrameViewModel::clear() {
    ++m_serial;
    const bool could = canSave();
    m_raster.reset();
    m_detection.reset();
    m_image = QImage();
    notifyCanSave(could);
    Q_EMIT pictureChanged();
    setScreens({});
    setMessage({});
    setTitle({});
    setBusy(false);
}

void ImportFrameViewModel::setBusy(bool busy) {
    const bool could = canSave();
    updateProperty(this, m_busy, busy, &ImportFrameViewModel::busyChanged);
    notifyCanSave(could);
}

void ImportFrameViewModel::setMessage(const QString& message) {
    updateProperty(this, m_message, message, &ImportFrameViewModel::messageChanged);
}

// Signals even when the new list equals the old one. `canSave()` is read before the move because
// it depends on whether the list is empty.
void ImportFrameViewModel::setScreens(std::vector<Corners> screens) {
    const bool could = canSave();
    m_screens = std::move(screens);
    Q_EMIT screensChanged();
    notifyCanSave(could);
}

}  // namespace corvisto
