// `corvisto frame import` and `frame export`, run as the real executable on pictures drawn in
// code; the end-to-end check renders an imported entry with a calibration picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/MockupDecoder.h"
#include "catalogue/MockupQueries.h"
#include "cli/RunCorvisto.h"
#include "common/ReadFile.h"
#include "common/TempDir.h"
#include "frames/TestFrames.h"
#include "platform/ImageSource.h"
#include "render/ImageEncoding.h"
#include "render/Renderer.h"
#include "render/fixture/MockupFixture.h"

namespace corvisto {
namespace {

using testing::Outcome;
using testing::runCorvisto;

/// A phone leaning in perspective and a tablet, both with transparent screens.
testing::FrameArt twoDevices() {
    testing::FrameArt art;
    // The tablet stands upright at (20, 90), enlarged 1.2 times; a test below derives its screen
    // corner from these numbers. The phone's corners run clockwise from the top left, and no two
    // of its sides are parallel, so a plain shift, scale or slant could not produce its outline.
    art.devices = {
        testing::placedUpright(testing::tabletArt(), 20, 90, 1.2),
        testing::placedAt(testing::phoneArt(testing::Cutout::Island),
                          {PointD{400, 40}, PointD{555, 66}, PointD{542, 372}, PointD{382, 338}})};
    return art;
}

// The tests draw a picture, let the executable import it into the catalogue folder, and read the
// result back through the library's own decoder. What is checked is therefore both the text the
// command prints and the entry it stores.
class FrameCommandTest : public ::testing::Test {
protected:
    std::filesystem::path writePicture(const std::string& name, const testing::FrameArt& art) {
        const auto drawn = testing::drawFrame(art);
        return m_folder.write(name, *encodePng(drawn.picture));
    }

    // Shared by import() and decodedCatalogue(), so both look at the same catalogue. The fixture
    // does not create the folder; a successful import does.
    std::filesystem::path catalogueFolder() const { return m_folder.path() / "frames"; }

    // The extra arguments go in front of --into. A trailing "--title" is therefore followed by
    // "--into", and the failure test expects the command to report a missing value instead of
    // taking that option name as the title.
    Outcome import(std::vector<std::string> extra) {
        std::vector<std::string> arguments{"frame", "import"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.insert(arguments.end(), {"--into", catalogueFolder().string()});
        return runCorvisto(arguments, 60);
    }

    // Uses EXPECT because ASSERT returns from the function without a value, which does not compile
    // here. A catalogue that does not decode gives an empty list, so the caller's size check or
    // at(0) fails next; a file that cannot be read makes value() throw, which GoogleTest reports
    // as a failure.
    std::vector<Mockup> decodedCatalogue() const {
        const auto bytes = readFileContents(catalogueFolder() / "catalogue.json").value();
        const auto response = decodeMockupsResponse(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        EXPECT_TRUE(response) << response.error().message;
        return response ? response->mockups : std::vector<Mockup>{};
    }

    testing::TempDir m_folder;
};

TEST_F(FrameCommandTest, JsonListsTheScreensInPixelsAndFractionsInCatalogueOrder) {
    const auto picture = writePicture("duo.png", twoDevices());
    const Outcome outcome = import({picture.string(), "--title", "Duo", "--json"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const auto result = nlohmann::json::parse(outcome.out);
    // twoDevices() does not set a size, so these are the defaults of FrameArt. The fraction checks
    // below divide by the same 600 and 400.
    EXPECT_EQ(result["width"], 600);
    EXPECT_EQ(result["height"], 400);
    // The id is built from the title, "Duo" giving "my-duo". No category is passed, so
    // "multiple-devices" has to follow from the two screens found.
    EXPECT_EQ(result["id"], "my-duo");
    EXPECT_EQ(result["category"], "multiple-devices");
    ASSERT_EQ(result["screens"].size(), 2u);
    // The tablet's screen is the larger one: highest zIndex, listed first.
    EXPECT_EQ(result["screens"][0]["zIndex"], 2);
    EXPECT_EQ(result["screens"][0]["kind"], "hole");
    // The screen begins 12 units in from the tablet's left side before scaling, so its corner is
    // expected at 20 + 14.4 = 34.4. The corner is detected from pixels, hence the tolerance of
    // 1.5.
    EXPECT_NEAR(result["screens"][0]["pixels"]["tl"]["x"].get<double>(), 20 + 12 * 1.2, 1.5);
    for (const auto& screen : result["screens"]) {
        for (const char* corner : {"tl", "tr", "br", "bl"}) {
            // EXPECT_DOUBLE_EQ allows only a few units in the last place, so neither the pixels
            // nor the fractions may be rounded when they are printed as JSON.
            EXPECT_DOUBLE_EQ(screen["fractions"][corner]["x"].get<double>(),
                             screen["pixels"][corner]["x"].get<double>() / 600);
            EXPECT_DOUBLE_EQ(screen["fractions"][corner]["y"].get<double>(),
                             screen["pixels"][corner]["y"].get<double>() / 400);
        }
    }
    const auto mockups = decodedCatalogue();
    ASSERT_EQ(mockups.size(), 1u);
    const auto screens = screenLayers(mockups[0]);
    ASSERT_EQ(screens.size(), 2u);
    // Index 1 is the phone in both lists, so this ties the order of screenLayers() to the order of
    // the printed screens, and the stored corner to the printed one.
    EXPECT_DOUBLE_EQ(screens[1]->cornerPositions->bl.y,
                     result["screens"][1]["fractions"]["bl"]["y"].get<double>());
}

TEST_F(FrameCommandTest, TextOutputNamesEachScreenAndTheEntry) {
    testing::DeviceArt phone;
    testing::FrameArt art;
    // The expected corner follows from this placement: the screen starts 6 units inside the phone,
    // so x is 220 + 6 * 1.6 = 229.6 and y is 40 + 6 * 1.6 = 49.6.
    art.devices = {testing::placedUpright(phone, 220, 40, 1.6)};
    // No title is given in this test, so it comes from the file name without its extension. "My
    // Phone" then becomes the id "my-my-phone", in lower case with a hyphen for the space.
    const auto picture = writePicture("My Phone.png", art);
    const Outcome outcome = import({picture.string()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.out.find(": 600 x 400, 1 screen\n"), std::string::npos) << outcome.out;
    // The screen's top-left corner is at (229.6, 49.6).
    std::smatch found;
    // Groups 1 and 2 catch the top-left corner in pixels, groups 3 and 4 the same corner as
    // fractions, which must have exactly six decimals. The matches point into outcome.out, so that
    // string has to stay alive and unchanged while they are read.
    ASSERT_TRUE(std::regex_search(outcome.out, found,
                                  std::regex(R"(screen 1 \(hole, zIndex 1\)\n  pixels:    tl )"
                                             R"(([0-9.]+),([0-9.]+) tr [^\n]*\n  fractions: tl )"
                                             R"((0\.[0-9]{6}),(0\.[0-9]{6}) tr )")))
        << outcome.out;
    EXPECT_NEAR(std::stod(found[1]), 229.6, 0.5);
    EXPECT_NEAR(std::stod(found[2]), 49.6, 0.5);
    // A deviation of 0.001 is 0.6 pixels across the width and 0.4 down the height, about as strict
    // as the half pixel allowed above.
    EXPECT_NEAR(std::stod(found[3]), 229.6 / 600, 0.001);
    EXPECT_NEAR(std::stod(found[4]), 49.6 / 400, 0.001);
    EXPECT_NE(outcome.out.find("added \"My Phone\" (my-my-phone, smartphone) to "),
              std::string::npos)
        << outcome.out;
}

TEST_F(FrameCommandTest, FailuresSayWhatIsWrong) {
    const auto plain =
        writePicture("plain.png", testing::FrameArt{600, 400, testing::Rgb8{9, 9, 9}, {}, 0, 0});
    const auto notAPicture = m_folder.write("notes.txt", std::string_view("hello"));
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    // Exit code 1 stands for a picture that cannot be used, 2 for a mistake in the arguments. The
    // messages are compared as prefixes, so more text may follow them.
    const Case cases[] = {
        {{plain.string()}, 1, "error: corvisto_frames 1: No screen found"},
        {{notAPicture.string()}, 1, "error: corvisto_frames 5: The file is not a picture"},
        {{plain.string(), "--category", "toaster"}, 2, "error: unknown category \"toaster\""},
        {{}, 2, "error: frame import needs a PICTURE"},
        {{plain.string(), "--title"}, 2, "error: --title needs a value"},
    };
    for (const Case& test : cases) {
        const Outcome outcome = import(test.arguments);
        EXPECT_EQ(outcome.exitCode, test.exitCode) << test.message;
        EXPECT_TRUE(outcome.err.starts_with(test.message)) << outcome.err;
    }
    // The cases share one folder, so a single check at the end shows that none of the failed
    // imports left a catalogue behind.
    EXPECT_FALSE(std::filesystem::exists(catalogueFolder() / "catalogue.json"));
}

TEST_F(FrameCommandTest, ExportCopiesTheCatalogueAndItsPictures) {
    const auto picture = writePicture("duo.png", twoDevices());
    ASSERT_EQ(import({picture.string()}).exitCode, 0);
    const auto target = m_folder.path() / "served";
    const Outcome outcome =
        runCorvisto({"frame", "export", target.string(), "--from", catalogueFolder().string()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const Mockup mockup = decodedCatalogue().at(0);
    EXPECT_TRUE(std::filesystem::is_regular_file(target / "catalogue.json"));
    // The urls in the catalogue are joined to the target folder, so they must be relative. An
    // absolute path would replace the target in the join, and the check would look at a file
    // outside the export.
    EXPECT_TRUE(std::filesystem::is_regular_file(target / mockup.thumbnail.url));
    EXPECT_TRUE(std::filesystem::is_regular_file(target / frameLayer(mockup)->file->url));
}

/// The point at fractions (u, v) of the screen, spanned from its corners (good enough inside a
/// mild perspective at the distances used below).
PointD inside(const CornerPosition& c, double u, double v, double width, double height) {
    // Weighs the four corners by their closeness to (u, v): (0, 0) gives tl and (1, 1) gives br.
    // For (0.1, 0.02) the weights are 0.882 for tl, 0.098 for tr, 0.018 for bl and 0.002 for br.
    // The corners are fractions of the picture, so the result is multiplied by its size at the
    // end.
    const double x =
        (1 - v) * ((1 - u) * c.tl.x + u * c.tr.x) + v * ((1 - u) * c.bl.x + u * c.br.x);
    const double y =
        (1 - v) * ((1 - u) * c.tl.y + u * c.tr.y) + v * ((1 - u) * c.bl.y + u * c.br.y);
    return {x * width, y * height};
}

TEST_F(FrameCommandTest, ARenderPutsTheCalibrationCornersIntoTheDetectedCorners) {
    const auto picture = writePicture("duo.png", twoDevices());
    ASSERT_EQ(import({picture.string()}).exitCode, 0);
    const Mockup mockup = decodedCatalogue().at(0);
    MockupRenderConfiguration configuration;
    // Well above the 600 x 400 of the picture, so the render is not reduced and the pixel
    // positions computed below remain valid.
    configuration.maxRenderSize = 4000;
    const auto calibration = makeSharedBytes(testing::quadrantPng(200, 200));
    for (const LayerPtr& screen : screenLayers(mockup)) {
        // The configuration is looked up by layer id. Both screens get the same calibration bytes,
        // so one table of expected colours serves for the two.
        configuration.layersConfigDictionary.emplace(screen->id,
                                                     LayerRenderConfiguration(calibration));
    }
    std::ostringstream progress;
    std::ostringstream diagnostics;
    // The log is handed both streams, so they are declared before it and outlive it. The
    // diagnostics are printed if the render fails.
    RenderLog log(progress, diagnostics);
    const FolderImageSource images(catalogueFolder());
    const auto raster = CVHelper::renderMockup(mockup, configuration, images, {.log = &log});
    ASSERT_TRUE(raster) << diagnostics.str();
    ASSERT_EQ(raster->width(), 600);
    // Red top-left, green top-right, blue bottom-right, yellow bottom-left quarters: each
    // corner's colour fills the screen's corner, reaching both of its sides.
    const Rgba expected[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // Runs in step with the colours above: index 2, for example, is the corner (1, 1), bottom
    // right, and expects blue.
    const std::pair<double, double> corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const LayerPtr& screen : screenLayers(mockup)) {
        const CornerPosition& c = *screen->cornerPositions;
        for (std::size_t k = 0; k < 4; ++k) {
            // Two points lie close to one side of the corner each, where a shifted or shrunken
            // picture would show first, and the third lies well inside. Their offsets stay below
            // 0.5, so they do not leave the corner's own quarter.
            for (const auto& [along, across] :
                 {std::pair{0.1, 0.02}, std::pair{0.02, 0.1}, std::pair{0.3, 0.3}}) {
                // Measures the offsets inwards from the corner in question. For the bottom-right
                // corner, (0.1, 0.02) becomes u = 0.9 and v = 0.98.
                const double u = corners[k].first == 0 ? along : 1 - along;
                const double v = corners[k].second == 0 ? across : 1 - across;
                const PointD p = inside(c, u, v, 600, 400);
                const Rgba seen = raster->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
                EXPECT_NEAR(seen.red, expected[k].red, 0.08) << screen->id << " corner " << k;
                EXPECT_NEAR(seen.green, expected[k].green, 0.08) << screen->id << " corner " << k;
                EXPECT_NEAR(seen.blue, expected[k].blue, 0.08) << screen->id << " corner " << k;
            }
        }
    }
}

}  // namespace
}  // namespace corvisto
