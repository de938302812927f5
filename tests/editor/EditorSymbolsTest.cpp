// Every symbol the editor's screens ask for has an icon file.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "app/SymbolTable.h"

namespace corvisto {
namespace {

// "xmark.circle" and "plus.app" come with the sheets' icons.
TEST(EditorSymbols, EverySymbolTheEditorShowsHasAnIconFile) {
    const QStringList symbols = {
        "star",
        "star.fill",
        "chevron.backward",
        "square.and.arrow.down",
        "info.circle",
        "paintpalette",
        "laptopcomputer.and.iphone",
        "photo.on.rectangle",
        "arrow.left.and.right.righttriangle.left.righttriangle.right",
        "move.3d",
        "crop",
        "wand.and.stars.inverse",
        "textbox",
        "photo",
        "switch.2",
        "square.and.arrow.down.on.square",
        "doc.on.doc",
        "arrow.up.forward.app",
    };
    for (const QString& name : symbols) {
        const auto file = symbolFile(name);
        ASSERT_TRUE(file) << name.toStdString();
        EXPECT_TRUE(QFile::exists(*file)) << file->toStdString();
    }
}

}  // namespace
}  // namespace corvisto
