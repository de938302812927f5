// Where a window opens: sized for the screen on a first run, where the user left it on that
// screen afterwards.
#pragma once

#include <QRect>
#include <QString>
#include <optional>

class QScreen;

namespace corvisto {

/// No window is made smaller than this.
inline constexpr QSize kSmallestWindowSize(320, 480);

/// The first window on a screen whose work area is `available`: the whole area on a narrow
/// (phone) screen, which then shows the compact layout; elsewhere most of it, centred, never
/// larger than a comfortable desktop window.
QRect firstWindowGeometry(const QRect& available);

/// `remembered` when it is still at least the smallest size and mostly on the work area,
/// else the first window's geometry.
QRect restoredWindowGeometry(const QRect& available, const std::optional<QRect>& remembered);

/// The key a screen's remembered window is kept under: its name and size, so the same output
/// at another resolution starts afresh.
QString screenKey(const QScreen& screen);

}  // namespace corvisto
