// One table from symbol names to icon files; a screen asking for a name missing here gets no
// icon, and the tests check that every name the screens use is present.
#include "app/SymbolTable.h"

#include <array>

namespace corvisto {
namespace {

// Both pointers refer to string literals, so a row owns nothing and stays valid for the whole run.
// The file is a bare name: symbolFile adds the folder and the extension.
struct Entry {
    const char* symbol;
    const char* file;
};

// The length has to match the rows. A row too many does not compile, while a row too few leaves
// null pointers at the end, which symbolNames would list as an empty name. Two symbols may share a
// file, as "crop" and "crop.rotate" do.
constexpr std::array<Entry, 46> kSymbols{{
    {"iphone", "device-mobile"},
    {"ipad.landscape", "device-ipad-horizontal"},
    {"laptopcomputer", "device-laptop"},
    {"applewatch", "device-watch"},
    {"laptopcomputer.and.iphone", "devices"},
    {"star", "star"},
    {"star.fill", "star-filled"},
    {"info.circle", "info-circle"},
    {"rectangle.grid.2x2", "layout-grid"},
    {"list.star", "list-details"},
    {"xmark", "x"},
    {"checkmark", "check"},
    {"envelope.arrow.triangle.branch", "mail-forward"},
    {"envelope", "mail"},
    {"twitter", "brand-x"},
    {"photo.on.rectangle", "library-photo"},
    {"photo.on.rectangle.angled", "photo"},
    {"paintbrush", "brush"},
    {"photo.artframe", "frame"},
    {"ipad.and.iphone", "devices-2"},
    {"arrow.up.backward.and.arrow.down.forward", "arrows-diagonal"},
    {"crop.rotate", "crop"},
    {"chevron.backward", "chevron-left"},
    {"rectangle", "square"},
    {"xmark.circle", "circle-x"},
    {"arrow.counterclockwise", "rotate"},
    {"checkmark.circle", "circle-check"},
    {"arrow.down.to.line", "arrow-bar-to-down"},
    {"arrow.right.to.line", "arrow-bar-to-right"},
    {"smallcircle.circle", "circle-dot"},
    {"t.square", "square-letter-t"},
    {"pencil", "pencil"},
    {"xmark.bin", "trash-x"},
    {"plus.app", "square-plus"},
    {"square.and.arrow.down", "download"},
    {"square.and.arrow.down.on.square", "device-floppy"},
    {"paintpalette", "palette"},
    {"arrow.left.and.right.righttriangle.left.righttriangle.right", "flip-vertical"},
    {"move.3d", "arrows-move"},
    {"crop", "crop"},
    {"wand.and.stars.inverse", "wand"},
    {"textbox", "forms"},
    {"photo", "photo"},
    {"switch.2", "adjustments-horizontal"},
    {"doc.on.doc", "copy"},
    {"arrow.up.forward.app", "external-link"},
}};

}  // namespace

// Scans from the top and compares the whole name, case included, so the earlier row wins if a name
// is repeated. "star.fill" gives ":/icons/star-filled.svg", while "Star.fill" gives nothing.
std::optional<QString> symbolFile(const QString& symbolName) {
    for (const Entry& entry : kSymbols) {
        if (symbolName == QLatin1String(entry.symbol)) {
            return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(entry.file));
        }
    }
    return std::nullopt;
}

// Names come in table order, built anew on each call.
QStringList symbolNames() {
    QStringList names;
    for (const Entry& entry : kSymbols) {
        names.append(QLatin1String(entry.symbol));
    }
    return names;
}

}  // namespace corvisto
