// Draws bundled icons for QML: "image://symbol/<name>" or "image://symbol/<name>/<rrggbb>".
#pragma once

#include <QQuickImageProvider>

namespace corvisto {

/// Renders a symbol's SVG at the requested size (24×24 by default) in the given colour
/// (black by default). Unknown names give an empty image.
class SymbolImageProvider : public QQuickImageProvider {
public:
    SymbolImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace corvisto
