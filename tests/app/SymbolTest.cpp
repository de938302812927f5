// The symbol table against the screens: every symbol the QML or a view model asks for has an
// icon file, every symbol of the table is asked for, and the provider draws one in the asked
// colour.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include "app/IntroViewModel.h"
#include "app/MockupsViewModel.h"
#include "app/SymbolImageProvider.h"
#include "app/SymbolTable.h"

namespace corvisto {
namespace {

// The symbol names in a QML text: quoted names on lines that set a symbol, an icon or a
// Symbol's name, or build an "image://symbol/" source (ternaries included; the six hex digits of
// a colour that follows a name are not a name).
QSet<QString> symbolsAskedFor(const QString& qml) {
    static const QRegularExpression symbolLine(R"((\b(symbol|icon|name)\s*:|image://symbol/))");
    static const QRegularExpression named(
        R"((?:"|image://symbol/)(?![0-9a-f]{6}")([a-z0-9]+(?:\.[a-z0-9]+)*)["/])");
    QSet<QString> names;
    for (const QString& line : qml.split('\n')) {
        if (!symbolLine.match(line).hasMatch()) {
            continue;
        }
        for (const auto& match : named.globalMatch(line)) {
            names.insert(match.captured(1));
        }
    }
    return names;
}

// Every QML file of the module as built into the program.
QStringList moduleQml() {
    QStringList texts;
    QDirIterator files(":/Corvisto", {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        texts.append(QString::fromUtf8(file.readAll()));
    }
    return texts;
}

// Names the view models hand to the QML.
QSet<QString> symbolsOfTheViewModels() {
    QSet<QString> names;
    for (const QString& name : MockupsViewModel::categorySymbols()) {
        names.insert(name);
    }
    const IntroViewModel intro;
    for (int row = 0; row < intro.rowCount(); ++row) {
        names.insert(intro.data(intro.index(row), IntroViewModel::SymbolRole).toString());
    }
    return names;
}

TEST(Symbols, EverySymbolTheScreensAskForHasAnIconAndEveryIconIsAskedFor) {
    const QStringList qml = moduleQml();
    ASSERT_GT(qml.size(), 20) << "the module's QML is among the resources";
    QSet<QString> asked = symbolsOfTheViewModels();
    for (const QString& text : qml) {
        asked.unite(symbolsAskedFor(text));
    }
    for (const QString& name : asked) {
        const auto file = symbolFile(name);
        ASSERT_TRUE(file) << name.toStdString() << " is asked for but not in the table";
        EXPECT_TRUE(QFile::exists(*file)) << file->toStdString();
    }
    const QStringList table = symbolNames();
    const QStringList unused = QSet<QString>(table.begin(), table.end()).subtract(asked).values();
    EXPECT_TRUE(unused.isEmpty()) << "in the table, asked for nowhere: "
                                  << unused.join(", ").toStdString();
}

TEST(Symbols, DrawnAtTheRequestedSizeInTheRequestedColour) {
    SymbolImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage("star.fill/ff0000", &size, QSize(40, 40));
    ASSERT_EQ(image.size(), QSize(40, 40));
    EXPECT_EQ(size, QSize(40, 40));
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 0; x < image.width() && !red; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            red = pixel.alpha() == 255 && pixel.red() == 255 && pixel.green() == 0;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(provider.requestImage("no.such.symbol", &size, QSize(40, 40)).isNull());
}

}  // namespace
}  // namespace corvisto
