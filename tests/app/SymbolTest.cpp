// Every symbol the screens show has an icon file, and the provider draws it in the asked colour.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "app/IntroViewModel.h"
#include "app/MockupsViewModel.h"
#include "app/SymbolImageProvider.h"
#include "app/SymbolTable.h"

namespace corvisto {
namespace {

// Names the QML files ask for directly, besides those the view models hand them.
const QStringList kScreenSymbols = {
    "info.circle", "xmark",
    "star",        "star.fill",
    "list.star",   "rectangle.grid.2x2",
    "envelope",    "envelope.arrow.triangle.branch",
    "twitter",     "photo.on.rectangle",
    "paintbrush",  "chevron.backward",
};

QStringList symbolsInUse() {
    QStringList names = kScreenSymbols + MockupsViewModel::categorySymbols();
    const IntroViewModel intro;
    for (int row = 0; row < intro.rowCount(); ++row) {
        names.append(intro.data(intro.index(row), IntroViewModel::SymbolRole).toString());
    }
    return names;
}

TEST(Symbols, EverySymbolInUseHasAnIconFile) {
    for (const QString& name : symbolsInUse()) {
        SCOPED_TRACE(name.toStdString());
        const auto file = symbolFile(name);
        ASSERT_TRUE(file);
        EXPECT_TRUE(QFile::exists(*file)) << file->toStdString();
    }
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
