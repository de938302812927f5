// The local catalogue of the user's own mockups: entries the strict decoder reads, pictures
// beside them, refusals, and an export the real catalogue server serves as it is.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "catalogue/MockupDecoder.h"
#include "catalogue/MockupQueries.h"
#include "common/CatalogueServerProcess.h"
#include "common/ReadFile.h"
#include "common/TempDir.h"
#include "frames/LocalCatalogue.h"
#include "frames/ScreenDetection.h"
#include "frames/TestFrames.h"
#include "render/ImageDecoding.h"

namespace corvisto {
namespace {

using frames::FrameDetails;
using frames::LocalCatalogue;
using frames::ScreenCorners;

/// A 600 × 400 picture of a phone, transparent around it or on a wooden desk.
testing::DrawnFrame phonePicture(bool transparent) {
    testing::FrameArt art;
    if (!transparent) {
        // Left unset for the transparent picture, so nothing is drawn around the phone.
        art.background = testing::Rgb8{176, 132, 92};
    }
    testing::DeviceArt phone;
    // The explicit optional type is needed because both branches of the conditional must convert
    // to one type; a bare Rgb8 next to nullopt would not compile.
    phone.paint = transparent ? std::nullopt : std::optional<testing::Rgb8>({0, 0, 0});
    phone.bezel = {70, 70, 76};
    art.devices = {testing::placedUpright(phone, 220, 40, 1.6)};
    return testing::drawFrame(art);
}

// Builds the details from what screen detection finds in the drawn picture, so the corners and
// mask match that picture without being written out by hand.
FrameDetails detailsFor(const testing::DrawnFrame& drawn, std::string title) {
    const auto detection = frames::detectScreens(drawn.picture).value();
    FrameDetails details;
    details.title = std::move(title);
    for (const auto& screen : detection.screens) {
        details.screens.push_back(screen.corners);
    }
    // Must follow the loop, since the category is derived from the number and shape of the screens
    // gathered there.
    details.category = frames::suggestedCategory(details.screens);
    details.mask = detection.mask;
    return details;
}

class LocalCatalogueTest : public ::testing::Test {
protected:
    testing::TempDir m_folder;
    // Initialised from m_folder, which therefore has to be declared first. The subfolder leaves
    // room beside the catalogue for the export target.
    LocalCatalogue m_catalogue{m_folder.path() / "frames"};
};

TEST_F(LocalCatalogueTest, AnEntryNamesItsPicturesAndCornersAsFractions) {
    const auto drawn = phonePicture(true);
    const FrameDetails details = detailsFor(drawn, "Desk Phone");
    const auto entry = m_catalogue.add(drawn.picture, details);
    ASSERT_TRUE(entry) << entry.error().message;

    const auto loaded = m_catalogue.load();
    ASSERT_TRUE(loaded) << loaded.error().message;
    ASSERT_EQ(loaded->size(), 1u);
    const Mockup& mockup = loaded->front();
    EXPECT_EQ(mockup.id, "my-desk-phone");
    EXPECT_EQ(mockup.title, "Desk Phone");
    EXPECT_EQ(mockup.category, "smartphone");
    EXPECT_EQ(mockup.tags, std::vector<std::string>{"my-frames"});
    EXPECT_TRUE(mockup.isTransparent);
    // The 40 and 1.6 are the top offset and scale phonePicture places the phone with: 40 + 200 *
    // 1.6 = 360, within the picture's height of 400.
    EXPECT_NEAR(mockup.reflectionPosition, 40 + 200 * 1.6, 1.0);

    const auto screens = screenLayers(mockup);
    ASSERT_EQ(screens.size(), 1u);
    const ScreenCorners& q = details.screens.front();
    // Detected corners are in pixels and stored ones are fractions of the picture's size, so x =
    // 300 in a width of 600 becomes 0.5. The divisors must match the size phonePicture draws.
    EXPECT_DOUBLE_EQ(screens[0]->cornerPositions->tl.x, q.tl.x / 600);
    EXPECT_DOUBLE_EQ(screens[0]->cornerPositions->br.y, q.br.y / 400);
    const auto frame = frameLayer(mockup);
    ASSERT_TRUE(frame && frame->file);
    EXPECT_LE(frame->zIndex, screens[0]->zIndex) << "screens lie on the frame";
    EXPECT_EQ(frame->file->url, "images/my-desk-phone-frame.png");
    ASSERT_TRUE(maskLayer(mockup));

    // Each picture is there and has the frame's size (the thumbnail is smaller).
    for (const std::string& url : {frame->file->url, maskLayer(mockup)->file->url}) {
        // Stored urls are relative to the catalogue's folder, so joining them to it gives the real
        // path.
        const auto bytes = readFileContents(m_catalogue.folder() / url);
        ASSERT_TRUE(bytes) << url;
        const auto image = decodeImage(*bytes);
        ASSERT_TRUE(image) << url;
        EXPECT_EQ(image->extent().width, 600) << url;
        EXPECT_EQ(image->extent().height, 400) << url;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(m_catalogue.folder() / mockup.thumbnail.url));
}

TEST_F(LocalCatalogueTest, APhotoIsKeptAsJpegWithoutTransparencyOrReflection) {
    const auto drawn = phonePicture(false);
    const auto entry = m_catalogue.add(drawn.picture, detailsFor(drawn, "Photo"));
    ASSERT_TRUE(entry) << entry.error().message;
    EXPECT_FALSE(entry->isTransparent);
    EXPECT_EQ(entry->reflectionPosition, 0);
    // The opaque photo gets a .jpg name where the transparent frame above got .png, as JPEG cannot
    // hold transparency.
    EXPECT_EQ(frameLayer(*entry)->file->url, "images/my-photo-frame.jpg");
}

TEST_F(LocalCatalogueTest, EntriesWithTheSameTitleGetTheirOwnIdsAndKeepTheirOrder) {
    const auto drawn = phonePicture(true);
    const FrameDetails details = detailsFor(drawn, "Phone!");
    ASSERT_TRUE(m_catalogue.add(drawn.picture, details));
    ASSERT_TRUE(m_catalogue.add(drawn.picture, details));
    const auto loaded = m_catalogue.load().value();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].id, "my-phone");
    // Both titles reduce to "my-phone", with the exclamation mark dropped, so the second entry
    // takes the suffix "-2" instead of replacing the first.
    EXPECT_EQ(loaded[1].id, "my-phone-2");
}

TEST_F(LocalCatalogueTest, RefusesEntriesThatCannotWork) {
    const auto drawn = phonePicture(true);
    const FrameDetails good = detailsFor(drawn, "Phone");
    struct Case {
        const char* name;
        FrameDetails details;
        const char* message;
    };
    // Each case copies the good details and spoils one thing, so a refusal can only come from that
    // change.
    FrameDetails noScreens = good;
    noScreens.screens.clear();
    FrameDetails badCategory = good;
    badCategory.category = "toaster";
    FrameDetails smallMask = good;
    // Ten entries cannot cover the 600 x 400 = 240,000 pixels of the frame.
    smallMask.mask.resize(10);
    const Case cases[] = {
        {"no screens", noScreens, "A frame needs at least one screen."},
        {"category", badCategory,
         "Unknown category \"toaster\": choose smartphone, ipad, mac, watch or multiple-devices."},
        {"mask", smallMask, "The mask and shadow must have the frame's size."},
    };
    for (const Case& test : cases) {
        const auto entry = m_catalogue.add(drawn.picture, test.details);
        ASSERT_FALSE(entry) << test.name;
        EXPECT_EQ(entry.error().code, frames::kBadEntryCode) << test.name;
        EXPECT_EQ(entry.error().message, test.message) << test.name;
    }
    // A refused entry must leave nothing behind, and loading a catalogue without entries succeeds
    // with an empty list instead of failing.
    EXPECT_TRUE(m_catalogue.load().value().empty());
}

TEST_F(LocalCatalogueTest, ADamagedCatalogueIsNeitherReadNorOverwritten) {
    // Valid JSON of the wrong shape: a number stands where the list of mockups belongs. Both add
    // and load have to refuse it.
    m_folder.write("frames/catalogue.json", std::string_view("{\"mockups\": 3}"));
    const auto drawn = phonePicture(true);
    const auto entry = m_catalogue.add(drawn.picture, detailsFor(drawn, "Phone"));
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.error().code, frames::kBadCatalogueCode);
    EXPECT_FALSE(m_catalogue.load());
    // The text written above is 14 characters long, so an unchanged size shows that the failed add
    // did not rewrite the file.
    EXPECT_EQ(readFileContents(m_catalogue.folder() / "catalogue.json")->size(), 14u);
}

TEST_F(LocalCatalogueTest, TheExportIsServedAsItIsByTheCatalogueServer) {
    const auto drawn = phonePicture(true);
    ASSERT_TRUE(m_catalogue.add(drawn.picture, detailsFor(drawn, "First")));
    FrameDetails second = detailsFor(drawn, "Second");
    // A shadow must have the frame's size, and the frame picture itself is the simplest one that
    // does.
    second.shadow = drawn.picture;
    ASSERT_TRUE(m_catalogue.add(drawn.picture, second));
    const auto target = m_folder.path() / "export";
    // Fixes the mask so the expected mode does not depend on who runs the test: 0666 without 022
    // is 0644. It is put back before the first assertion, which could return early and leave the
    // changed mask to later tests.
    const mode_t previousMask = ::umask(022);
    const auto exported = m_catalogue.exportTo(target);
    ::umask(previousMask);
    ASSERT_TRUE(exported) << exported.error().message;
    // Readable by a server running as someone else, unlike the private local catalogue.
    EXPECT_EQ(std::filesystem::status(target / "catalogue.json").permissions(),
              static_cast<std::filesystem::perms>(0644));

    const auto server = testing::CatalogueServerProcess::start(target);
    ASSERT_TRUE(server);
    httplib::Client client(server->host(), server->port());
    const auto answer = client.Post("/api/mockups", R"({"category":"all"})", "application/json");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    // Uses the application's own decoder, so the answer must be one the client can read and not
    // merely valid JSON.
    const auto served = decodeMockupsResponse(answer->body);
    ASSERT_TRUE(served) << served.error().message;
    ASSERT_EQ(served->mockups.size(), 2u);
    // Entries keep the order they were added in, so index 1 is "Second", the one with a shadow.
    const Mockup& mockup = served->mockups[1];
    EXPECT_TRUE(firstLayerOfType(mockup, layer_types::kShadow));
    for (const LayerPtr& layer : mockup.layers) {
        // Layers without a file have no picture to fetch.
        if (!layer->file) {
            continue;
        }
        const std::string& url = layer->file->url;
        // Has to hold before the prefix is cut off below: substr throws when the url is shorter
        // than the prefix. It also shows that the relative urls of the export were made absolute.
        ASSERT_TRUE(url.starts_with(server->url())) << url;
        // The client already knows host and port, so only the path is passed on, such as
        // "/images/a.png".
        const auto picture = client.Get(url.substr(server->url().size()));
        ASSERT_TRUE(picture) << url;
        EXPECT_EQ(picture->status, 200) << url;
    }
}

TEST(LocalCatalogueUrls, RelativePicturesBecomeFileUrlsInTheFolder) {
    Mockup mockup;
    mockup.thumbnail = {"t.png", "thumbnails/t.png"};
    auto layer = std::make_shared<Layer>();
    layer->file = File{"f.png", "https://example.com/f.png"};
    mockup.layers = {layer};
    // The space in the folder's name checks the escaping to %20. The thumbnail's relative url is
    // resolved against the folder, while the layer's https url must come through untouched.
    const auto resolved = frames::withFileUrls({mockup}, "/data/my frames");
    EXPECT_EQ(resolved[0].thumbnail.url, "file:///data/my%20frames/thumbnails/t.png");
    EXPECT_EQ(resolved[0].layers[0]->file->url, "https://example.com/f.png");
}

TEST(LocalCatalogueCategory, FollowsTheScreensShape) {
    // Corners run clockwise from the top left, with y growing downwards.
    const auto rect = [](double w, double h) {
        return ScreenCorners{{0, 0}, {w, 0}, {w, h}, {0, h}};
    };
    // Width over height separates the single screens here: about 0.48 is a smartphone, 1.4 an
    // ipad, 1.6 a mac and 0.91 a watch. With two screens the number decides, although the first
    // alone would be a smartphone.
    EXPECT_EQ(frames::suggestedCategory({rect(100, 210)}), "smartphone");
    EXPECT_EQ(frames::suggestedCategory({rect(280, 200)}), "ipad");
    EXPECT_EQ(frames::suggestedCategory({rect(160, 100)}), "mac");
    EXPECT_EQ(frames::suggestedCategory({rect(100, 110)}), "watch");
    EXPECT_EQ(frames::suggestedCategory({rect(100, 210), rect(300, 200)}), "multiple-devices");
}

}  // namespace
}  // namespace corvisto
