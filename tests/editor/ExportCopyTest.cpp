// The names a save to Pictures gives an export, and what a drag of the export carries.
#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>
#include <filesystem>

#include "common/TempDir.h"
#include "editor/ExportCopy.h"

namespace corvisto {
namespace {

// Checks the helpers behind saving and dragging an export: one builds a file name from a title and
// a time, one finds a name still free in a folder, and one packs a picture file for a drag. The
// last two look at the disk, so their tests work on real files in a temporary folder.
TEST(ExportCopyTest, TheFileIsNamedAfterTheMockupAndTheTime) {
    const QDateTime when(QDate(2026, 12, 14), QTime(18, 5, 9));
    struct Case {
        QString title;
        QString base;
    };
    // Slashes, tabs and line breaks become spaces, runs of spaces shrink to one and the ends are
    // trimmed, so "MacBook Air / Pro" gives "MacBook Air Pro". A title with nothing left becomes
    // "Mockup". Dots stay, as in "Écran .. ..".
    for (const Case& c : {
             Case{"iPhone 14 Pro", "iPhone 14 Pro 2026-12-14 18.05.09"},
             Case{"MacBook Air / Pro", "MacBook Air Pro 2026-12-14 18.05.09"},
             Case{"Two\nlines\t", "Two lines 2026-12-14 18.05.09"},
             Case{"  ", "Mockup 2026-12-14 18.05.09"},
             Case{"Écran ../..", "Écran .. .. 2026-12-14 18.05.09"},
         }) {
        EXPECT_EQ(picturesFileBase(c.title, when), c.base) << c.title.toStdString();
    }
}

TEST(ExportCopyTest, ATakenNameGetsTheNextNumber) {
    testing::TempDir folder;
    EXPECT_EQ(freeFileName(folder.path(), "Phone", "png"), folder.path() / "Phone.png");
    folder.write("Phone.png", std::string_view("x"));
    // The first file has no number, so counting starts at 2.
    EXPECT_EQ(freeFileName(folder.path(), "Phone", "png"), folder.path() / "Phone 2.png");
    // A link to nothing is a name taken all the same.
    std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "Phone 2.png");
    EXPECT_EQ(freeFileName(folder.path(), "Phone", "png"), folder.path() / "Phone 3.png");
    // The extension is part of the name: a taken "Phone.png" does not block "Phone.jpg".
    EXPECT_EQ(freeFileName(folder.path(), "Phone", "jpg"), folder.path() / "Phone.jpg");
}

TEST(ExportCopyTest, ADragCarriesTheFileAndItsPicture) {
    testing::TempDir folder;
    const QString file = QString::fromStdString((folder.path() / "mockup.png").string());
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));

    const auto data = exportDragData(file);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(file)});
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(24, 16));

    // The name ends in .png but the bytes are text, so it is the content that decides. A missing
    // file is refused in the same way.
    const auto text = folder.write("notes.png", std::string_view("not a picture"));
    EXPECT_FALSE(exportDragData(QString::fromStdString(text.string())));
    EXPECT_FALSE(exportDragData(QString::fromStdString((folder.path() / "gone.png").string())));
}

}  // namespace
}  // namespace corvisto
