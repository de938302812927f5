// Image slots: pictures handed in by file, paste or drop-equivalent calls, refusals that keep
// the slot's picture, fill modes, the card list and the background picture rules.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <fstream>

#include "EditorSupport.h"
#include "catalogue/MockupQueries.h"
#include "common/TestCatalogue.h"
#include "editor/SlotPicture.h"
#include "platform/Resources.h"

namespace corvisto::testing {
namespace {

// Hands pictures to the slots of a loaded mockup with three screens, and checks what reaches the
// configuration and what the cards show. The bytes in a slot change at once, while thumbnails
// arrive later, so the tests read the bytes directly and wait for the images. Slot ids come from
// the slot model, which is why the editor has to be loaded before screen() is used. Two tests
// without the fixture cover the caption and thumbnail helpers.
class ImageSlotTest : public EditorFixture {
protected:
    // The order is fixed: the base fixture first, then the catalogue, because editor() looks the
    // id up in the loaded records, and last the load that the tests rely on.
    void SetUp() override {
        EditorFixture::SetUp();
        serveSample();
        m_editor = editor("devices-trio");
        ASSERT_TRUE(appear(*m_editor));
    }

    // Screens count from 1 as in the card titles and rows from 0, so screen(2) reads row 1.
    QString screen(int n) const {
        return m_editor->pictures()
            ->screenSlots()
            ->data(m_editor->pictures()->screenSlots()->index(n - 1), ScreenSlotModel::LayerIdRole)
            .toString();
    }
    // Returns the shared handle, not a copy of the bytes. A slot id that the configuration does
    // not hold makes at() throw.
    SharedBytes pictureOf(const QString& slot) const {
        return m_editor->configuration().layersConfigDictionary.at(slot.toStdString()).data;
    }
    // Binary mode keeps the bytes as they are, and an empty vector leaves an empty file, which the
    // refusal test needs.
    QUrl writeFile(const std::string& name, const ByteVector& bytes) const {
        const auto path = m_home.path() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }

    // As a member of the derived class the editor is destroyed before m_config, the base member
    // whose address it was given.
    std::unique_ptr<MockupDetailsViewModel> m_editor;
};

TEST(SlotPictureTest, CaptionTruncatesEachSide) {
    // The sides are cut, not rounded: 1179.999 gives 1179, where rounding would give 1180.
    EXPECT_EQ(sizeCaption({640.7, 480.2}), "640x480 px");
    EXPECT_EQ(sizeCaption({0, 0}), "0x0 px");
    EXPECT_EQ(sizeCaption({1179.999, 2556}), "1179x2556 px");
}

TEST(SlotPictureTest, ThumbnailHasA400PixelLongerSideEvenForSmallPictures) {
    // A tiny picture is scaled up to the same 400 pixels that a large one is scaled down to.
    const auto tiny =
        slotThumbnail(Mockup{}, tinyPng(), ImageAdjustments{}, FolderImageSource("/"));
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width(), 400);
    const auto wave = slotThumbnail(Mockup{}, **loadResource("wave1.jpg"), ImageAdjustments{},
                                    FolderImageSource("/"));
    ASSERT_TRUE(wave);
    EXPECT_EQ(std::max(wave->width(), wave->height()), 400);
}

TEST_F(ImageSlotTest, CardsListTheScreensInOrderWithTheirSizes) {
    const ScreenSlotModel& slots = *m_editor->pictures()->screenSlots();
    ASSERT_EQ(slots.rowCount(), 3);
    const QSize frame = m_editor->info()->frameSize();
    ASSERT_GT(frame.width(), 0);
    // Thumbnails are made off the main thread and arrive later.
    ASSERT_TRUE(waitFor([&] {
        // The wait ends once all three rows have an image. Stopping at the first would let the
        // checks below meet an empty one.
        for (int row = 0; row < 3; ++row) {
            if (slots.data(slots.index(row), ScreenSlotModel::ThumbnailRole)
                    .value<QImage>()
                    .isNull()) {
                return false;
            }
        }
        return true;
    }));
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = slots.index(row);
        EXPECT_EQ(slots.data(index, ScreenSlotModel::TitleRole).toString(),
                  QString("Image %1").arg(row + 1));
        // Stretch is the mode a screen starts with, before anyone has chosen one.
        EXPECT_EQ(slots.data(index, ScreenSlotModel::FillModeRole).toInt(),
                  static_cast<int>(ScreenSlotModel::FillMode::Stretch));
        EXPECT_TRUE(slots.data(index, ScreenSlotModel::CaptionRole).toString().endsWith(" px"));
        const QImage thumbnail = slots.data(index, ScreenSlotModel::ThumbnailRole).value<QImage>();
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 400);
    }
}

TEST_F(ImageSlotTest, APictureFileGoesIntoItsScreenAndBadBytesAreRefused) {
    const ByteVector wave = **loadResource("wave4.jpg");
    // A good picture goes in first, so that the refusals below have something to keep.
    ASSERT_TRUE(m_editor->pictures()->putPictureFile(screen(2), writeFile("mine.jpg", wave)));
    EXPECT_EQ(*pictureOf(screen(2)), wave);
    EXPECT_TRUE(m_editor->pictureMessage().isEmpty());

    struct Case {
        const char* name;
        ByteVector bytes;
        const char* message;
    };
    // The names all look like pictures, so it is the bytes that are judged: plain text, nothing at
    // all, which has its own message, and a PNG cut off after 12 bytes, just past its 8 byte
    // signature.
    const std::vector<Case> refused = {
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, kNotAPictureMessage},
        {"empty.jpg", {}, kEmptyPictureMessage},
        {"cut.png", ByteVector(tinyPng().begin(), tinyPng().begin() + 12), kNotAPictureMessage},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(m_editor->pictures()->putPictureFile(screen(2), writeFile(c.name, c.bytes)))
            << c.name;
        // Checked after each refusal, so a bad file that slipped in would be caught under its own
        // name.
        EXPECT_EQ(*pictureOf(screen(2)), wave) << c.name;
        EXPECT_EQ(m_editor->pictureMessage(), QString(c.message)) << c.name;
    }
    EXPECT_FALSE(
        m_editor->pictures()->putPictureFile(screen(1), QUrl::fromLocalFile("/no/such/file.png")));
}

TEST_F(ImageSlotTest, PasteTakesTheClipboardPictureIntoTheSlot) {
    // The clipboard takes ownership of the mime data, so the test must not delete it.
    auto* data = new QMimeData;
    data->setData("image/png", QByteArray(reinterpret_cast<const char*>(tinyPng().data()),
                                          static_cast<qsizetype>(tinyPng().size())));
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(m_editor->pictures()->pastePicture(screen(3)));
    // Equal bytes show that the PNG is stored as it was on the clipboard, not decoded and encoded
    // again.
    EXPECT_EQ(*pictureOf(screen(3)), tinyPng());

    const SharedBytes before = pictureOf(screen(1));
    QGuiApplication::clipboard()->setText("no picture here");
    EXPECT_FALSE(m_editor->pictures()->pastePicture(screen(1)));
    EXPECT_EQ(pictureOf(screen(1)), before);
    EXPECT_FALSE(m_editor->pictureMessage().isEmpty());
}

TEST_F(ImageSlotTest, FillModeChangesOnlyOnANewChoice) {
    QSignalSpy changed(m_editor->document(), &MockupDocument::configurationChanged);
    m_editor->pictures()->setScreenFillMode(screen(1), ScreenSlotModel::FillMode::AspectFill);
    EXPECT_TRUE(
        m_editor->configuration().layersConfigDictionary.at(screen(1).toStdString()).aspectFill);
    // Choosing the mode already set must not announce a change, so the count stays at 1 and does
    // not reach 2.
    m_editor->pictures()->setScreenFillMode(screen(1), ScreenSlotModel::FillMode::AspectFill);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(
        m_editor->pictures()
            ->screenSlots()
            ->data(m_editor->pictures()->screenSlots()->index(0), ScreenSlotModel::FillModeRole)
            .toInt(),
        static_cast<int>(ScreenSlotModel::FillMode::AspectFill));
}

TEST_F(ImageSlotTest, ANewBackgroundPictureIsCentredAndLeavingImageForgetsIt) {
    m_editor->mockupSection()->setBackgroundKind(MockupSectionViewModel::BackgroundKind::Image);
    // Position and zoom are moved off their defaults first; otherwise the check for {0, 0} would
    // pass even if the new picture centred nothing.
    m_editor->edit([](MockupRenderConfiguration& c) {
        c.backgroundImagePosition = {0.3, 0.2};
        c.backgroundImageZoom = 2;
    });
    ASSERT_TRUE(m_editor->pictures()->putPicture("background", **loadResource("wave2.jpg")));
    EXPECT_EQ(m_editor->configuration().backgroundImagePosition, (PointD{0, 0}));
    EXPECT_TRUE(m_editor->pictures()->hasBackgroundImage());
    ASSERT_TRUE(waitFor([&] { return !m_editor->pictures()->backgroundThumbnail().isNull(); }));
    EXPECT_TRUE(m_editor->pictures()->backgroundCaption().endsWith(" px"));

    // Adjusting keeps the position.
    m_editor->edit([](MockupRenderConfiguration& c) { c.backgroundImagePosition = {0.1, 0.1}; });
    // Besides testing the position, this gives the later switch away from Image some adjustments
    // to clear.
    m_editor->edit([](MockupRenderConfiguration& c) {
        c.backgroundImageAdjustments = ImageAdjustments{.brightness = 0.2};
    });
    EXPECT_EQ(m_editor->configuration().backgroundImagePosition, (PointD{0.1, 0.1}));

    using Kind = MockupSectionViewModel::BackgroundKind;
    // The round ends on Image again, so the missing picture below shows that it was forgotten, not
    // merely hidden by another kind.
    for (const Kind kind : {Kind::Gradient, Kind::Color, Kind::Image}) {
        m_editor->mockupSection()->setBackgroundKind(kind);
    }
    EXPECT_FALSE(m_editor->pictures()->hasBackgroundImage());
    EXPECT_FALSE(m_editor->configuration().backgroundImageAdjustments);
    EXPECT_EQ(m_editor->configuration().backgroundImageZoom, 1.0);
    ASSERT_TRUE(settle(*m_editor));
}

TEST_F(ImageSlotTest, TheBackgroundKindIsStoredByItsName) {
    using Kind = MockupSectionViewModel::BackgroundKind;
    const std::pair<Kind, const char*> cases[] = {{Kind::Color, "Color"},
                                                  {Kind::Gradient, "Gradient"},
                                                  {Kind::Image, "Image"},
                                                  {Kind::None, "None"}};
    // Each kind is checked both ways: from the enum to the stored name, and from the name back to
    // the enum.
    for (const auto& [kind, name] : cases) {
        m_editor->mockupSection()->setBackgroundKind(kind);
        EXPECT_EQ(m_editor->configuration().backgroundFill, name);
        EXPECT_EQ(m_editor->mockupSection()->backgroundKind(), kind) << name;
    }
    // A name this version does not know (from a newer file) shows as no fill.
    m_editor->edit([](MockupRenderConfiguration& c) { c.backgroundFill = "Pattern"; });
    EXPECT_EQ(m_editor->mockupSection()->backgroundKind(), Kind::None);
    ASSERT_TRUE(settle(*m_editor));
}

TEST_F(ImageSlotTest, ABackgroundThumbnailIsMadeOncePerPictureAndAdjustments) {
    m_editor->mockupSection()->setBackgroundKind(MockupSectionViewModel::BackgroundKind::Image);
    QSignalSpy changed(m_editor->pictures(), &PictureSlots::backgroundImageChanged);
    ASSERT_TRUE(m_editor->pictures()->putPicture("background", **loadResource("wave2.jpg")));
    ASSERT_TRUE(waitFor([&] { return !m_editor->pictures()->backgroundThumbnail().isNull(); }));
    // A QImage's cacheKey() stands for its contents in memory, so an equal key later means the
    // same image and not a similar one made anew.
    const qint64 plain = m_editor->pictures()->backgroundThumbnail().cacheKey();
    // The caption gives the size of the picture itself, not that of its reduced thumbnail.
    EXPECT_EQ(m_editor->pictures()->backgroundCaption(), "1170x2532 px");

    const auto adjust = [&](std::optional<ImageAdjustments> adjustments) {
        m_editor->edit(
            [&](MockupRenderConfiguration& c) { c.backgroundImageAdjustments = adjustments; });
    };
    changed.clear();
    adjust(ImageAdjustments{.brightness = 0.3});
    // The wait begins after the edit, so the test relies on the thumbnail arriving through the
    // event loop and not within edit().
    ASSERT_TRUE(changed.wait(15000)) << "the adjusted thumbnail arrives";
    EXPECT_NE(m_editor->pictures()->backgroundThumbnail().cacheKey(), plain);

    // Back to the first adjustments: the kept thumbnail shows at once.
    adjust(std::nullopt);
    // There is no wait before this check: the first image must be back as soon as the edit
    // returns, which a new one made in the background would not be.
    EXPECT_EQ(m_editor->pictures()->backgroundThumbnail().cacheKey(), plain);
    ASSERT_TRUE(settle(*m_editor));
}

TEST_F(ImageSlotTest, TheGradientThumbnailFollowsTheGradient) {
    QSignalSpy changed(m_editor->pictures(), &PictureSlots::gradientThumbnailChanged);
    ASSERT_TRUE(waitFor([&] { return !m_editor->pictures()->gradientThumbnail().isNull(); }));
    const QImage blueToGreen = m_editor->pictures()->gradientThumbnail();
    EXPECT_EQ(blueToGreen.size(), QSize(150, 150));

    changed.clear();
    m_editor->edit([](MockupRenderConfiguration& c) {
        // With the same red at both ends the whole gradient has one colour, so a single pixel can
        // be checked exactly.
        c.backgroundGradientColors = {standard_colors::kRed, standard_colors::kRed};
    });
    ASSERT_TRUE(changed.wait(15000));
    const QImage red = m_editor->pictures()->gradientThumbnail();
    EXPECT_NE(red.cacheKey(), blueToGreen.cacheKey());
    // The point (75, 75) is the middle of the 150 x 150 thumbnail.
    EXPECT_EQ(pixelAt(red, 75, 75), (Pixel{255, 59, 48, 255}));
    ASSERT_TRUE(settle(*m_editor));
}

TEST_F(ImageSlotTest, DropsOnTheFrameFindTheScreenUnderThePoint) {
    for (int n = 1; n <= 3; ++n) {
        // The layer comes from the mockup's records and the expected id from the slot model, so
        // the test also ties the order of the two lists together.
        const Layer& layer = *screenLayers(mockup("devices-trio"))[static_cast<std::size_t>(n - 1)];
        const CornerPosition& c = *layer.cornerPositions;
        // Halfway between the top left and bottom right corners lies inside the screen even when
        // it is drawn at a slant: corners at (0.2, 0.1) and (0.4, 0.7) give (0.3, 0.4).
        EXPECT_EQ(m_editor->pictures()->screenAt((c.tl.x + c.br.x) / 2, (c.tl.y + c.br.y) / 2),
                  screen(n));
    }
    // A point outside the frame hits no screen. The selected slot is used then, and the first
    // screen as long as the test has selected none.
    EXPECT_EQ(m_editor->pictures()->screenAt(-1, -1), screen(1));
    m_editor->pictures()->setSelectedSlot(screen(2));
    EXPECT_EQ(m_editor->pictures()->screenAt(-1, -1), screen(2));
}

}  // namespace
}  // namespace corvisto::testing
