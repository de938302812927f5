#include "app/WindowPlacement.h"

#include <QScreen>
#include <algorithm>

namespace corvisto {
namespace {

// Below this work-area width the screen is a phone's: the window fills it.
constexpr int kNarrowScreenWidth = 600;
constexpr double kShareOfScreen = 0.8;
constexpr QSize kLargestFirstWindow(1440, 960);

}  // namespace

QRect firstWindowGeometry(const QRect& available) {
    if (available.width() < kNarrowScreenWidth) {
        return available;
    }
    const QSize size = QSize(static_cast<int>(available.width() * kShareOfScreen),
                             static_cast<int>(available.height() * kShareOfScreen))
                           .boundedTo(kLargestFirstWindow)
                           .expandedTo(kSmallestWindowSize);
    QRect geometry(QPoint(), size);
    geometry.moveCenter(available.center());
    return geometry;
}

QRect restoredWindowGeometry(const QRect& available, const std::optional<QRect>& remembered) {
    if (!remembered || remembered->width() < kSmallestWindowSize.width() ||
        remembered->height() < kSmallestWindowSize.height()) {
        return firstWindowGeometry(available);
    }
    // A window mostly off the screen (the work area shrank, a panel moved) starts afresh.
    const QRect visible = remembered->intersected(available);
    const qint64 visibleArea = static_cast<qint64>(visible.width()) * visible.height();
    const qint64 area = static_cast<qint64>(remembered->width()) * remembered->height();
    return visibleArea * 2 >= area ? *remembered : firstWindowGeometry(available);
}

QString screenKey(const QScreen& screen) {
    const QSize size = screen.size();
    QString name = screen.name();
    // QSettings reads slashes as groups.
    name.replace('/', '_');
    return QStringLiteral("%1-%2x%3").arg(name).arg(size.width()).arg(size.height());
}

}  // namespace corvisto
