// The icon set draws with "currentColor"; the colour of the request is put in its place.
#include "app/SymbolImageProvider.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include "app/SymbolTable.h"

namespace corvisto {

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

// The id is name/colour, with six hex digits and no "#": "star/ff0000" asks for the star in red. A
// missing or malformed colour gives black.
QImage SymbolImageProvider::requestImage(const QString& id, QSize* size,
                                         const QSize& requestedSize) {
    constexpr int kDefaultSide = 24;
    const QString name = id.section('/', 0, 0);
    QString color = id.section('/', 1, 1);
    static const QRegularExpression kHexColor("^[0-9a-fA-F]{6}$");
    color = kHexColor.match(color).hasMatch() ? "#" + color : QStringLiteral("#000000");

    // Each side falls back on its own: a request of 48 by 0 gives 48 by 24.
    const QSize side(requestedSize.width() > 0 ? requestedSize.width() : kDefaultSide,
                     requestedSize.height() > 0 ? requestedSize.height() : kDefaultSide);
    if (size) {
        *size = side;
    }
    const auto file = symbolFile(name);
    QFile svg(file.value_or(QString()));
    // An unknown name or an unreadable file gives a null image, though the size has been reported
    // by then.
    if (!file || !svg.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray document = svg.readAll();
    // Has to happen on the bytes before the renderer parses them.
    document.replace("currentColor", color.toLatin1());
    QSvgRenderer renderer(document);
    QImage image(side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, which would show wherever the icon draws nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace corvisto
