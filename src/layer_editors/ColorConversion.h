// Colours between the configuration (Rgba, components 0...1) and Qt (QColor), for the sheets'
// colour pickers.
#pragma once

#include <QColor>

#include "common/Rgba.h"

namespace corvisto {

/// The colour as Qt shows it.
inline QColor toQColor(const Rgba& color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

/// The colour as the configuration stores it; an invalid colour is opaque black.
inline Rgba toRgba(const QColor& color) {
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

}  // namespace corvisto
