// The bundled sample catalogue: the product decodes it, its files exist and agree with each
// other (sizes, screen holes, mask, corners, reflection line), and every chip of the browser
// lists something.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vips/vips8>

#include "catalogue/Browsing.h"
#include "catalogue/MockupDecoder.h"
#include "catalogue/MockupQueries.h"
#include "platform/Resources.h"

namespace corvisto {
namespace {

// A position in frame pixels, unlike the corner positions of a layer, which are fractions of the
// frame's size.
struct Probe {
    double x;
    double y;
};

// The catalogue is read and decoded once for the whole suite and kept in static members. The tests
// only read it, so they can run in any order.
class SampleCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // libvips has to be started before any image is opened, so this precedes everything else
        // in the setup.
        ASSERT_EQ(VIPS_INIT("resources_tests"), 0);
        s_folder = resourceDirectory() / "sample";
        std::ifstream in(s_folder / "catalogue.json");
        std::stringstream text;
        text << in.rdbuf();
        auto decoded = decodeMockupsResponse(text.str());
        ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
        s_mockups = std::move(decoded->mockups);
    }

    // Opening an image reads its header only; pixels are decoded where they are looked at.
    static vips::VImage image(const File& file) {
        const auto path = s_folder / file.url;
        // A missing file is reported here with its path, but the function goes on, and the open
        // below then throws.
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        return vips::VImage::new_from_file(path.c_str());
    }

    static vips::VImage frameOf(const Mockup& mockup) { return image(*frameLayer(mockup)->file); }

    // Decoded once, for many single-pixel reads.
    static vips::VImage pixels(const File& file) { return image(file).copy_memory(); }

    // Band `band` at a point given in frame pixels.
    static double valueAt(const vips::VImage& picture, int band, Probe probe) {
        // Coordinates are cut to whole pixels, not rounded, and must lie within the picture. The
        // point comes back as one value per band, and at() throws if the picture has no such band,
        // for instance when alpha is asked of an opaque image.
        return picture.getpoint(static_cast<int>(probe.x), static_cast<int>(probe.y))
            .at(static_cast<std::size_t>(band));
    }

    static std::filesystem::path s_folder;
    static std::vector<Mockup> s_mockups;
};

std::filesystem::path SampleCatalogue::s_folder;
std::vector<Mockup> SampleCatalogue::s_mockups;

TEST_F(SampleCatalogue, HoldsEnoughWellFormedMockups) {
    EXPECT_GE(s_mockups.size(), 12u);
    std::set<std::string> ids;
    for (const Mockup& mockup : s_mockups) {
        // Mockup ids must be unique across the catalogue, while layer ids, collected in a fresh
        // set for each mockup, need to be unique only within it.
        EXPECT_TRUE(ids.insert(mockup.id).second) << "duplicate id " << mockup.id;
        std::set<std::string> layerIds;
        for (const LayerPtr& layer : mockup.layers) {
            EXPECT_TRUE(layerIds.insert(layer->id).second) << mockup.id << ": " << layer->id;
        }
        // This stops the test instead of merely noting the failure, because the next line
        // dereferences the frame layer.
        ASSERT_NE(frameLayer(mockup), nullptr) << mockup.id;
        EXPECT_TRUE(frameLayer(mockup)->file.has_value()) << mockup.id;
        EXPECT_NE(maskLayer(mockup), nullptr) << mockup.id;
        EXPECT_GE(numberOfScreens(mockup), 1u) << mockup.id;
        for (const LayerPtr& screen : screenLayers(mockup)) {
            EXPECT_TRUE(screen->cornerPositions.has_value()) << mockup.id << ": " << screen->id;
        }
    }
}

TEST_F(SampleCatalogue, EveryCategoryAndSubCategoryListsSomething) {
    for (const CategorySegment& segment : categorySegments()) {
        if (segment.categoryId == category_ids::kFavorites) {
            continue;
        }
        // A new filter for each segment keeps the last sub-category of one category from narrowing
        // the next. The category is checked alone first, before a sub-category is set.
        BrowsingFilter filter;
        filter.categoryId = segment.categoryId;
        EXPECT_FALSE(filterMockups(s_mockups, filter).empty()) << segment.categoryId;
        for (const Tag& tag : subCategoriesOf(segment.categoryId)) {
            filter.subCategory = tag;
            EXPECT_FALSE(filterMockups(s_mockups, filter).empty())
                << segment.categoryId << " / " << tag.id;
        }
    }
}

TEST_F(SampleCatalogue, LayerImagesShareTheFrameSize) {
    for (const Mockup& mockup : s_mockups) {
        const vips::VImage frame = frameOf(mockup);
        std::vector<File> files;
        for (const LayerPtr& layer : mockup.layers) {
            // Layers need not have a file of their own, and those without one have no size to
            // compare.
            if (layer->file) {
                files.push_back(*layer->file);
            }
        }
        for (const ColorVariation& variation : mockup.colorVariations) {
            files.push_back(variation.file);
        }
        for (const File& file : files) {
            const vips::VImage other = image(file);
            EXPECT_EQ(other.width(), frame.width()) << file.url;
            EXPECT_EQ(other.height(), frame.height()) << file.url;
        }
        // Transparent frames keep their alpha; opaque scenes are plain photographs.
        EXPECT_EQ(frame.has_alpha(), mockup.isTransparent) << mockup.id;
        // The thumbnail is held to a range on its longer side only, so portrait and landscape ones
        // are treated alike.
        const vips::VImage thumbnail = image(mockup.thumbnail);
        EXPECT_GE(std::max(thumbnail.width(), thumbnail.height()), 300) << mockup.id;
        EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 700) << mockup.id;
    }
}

// Samples single pixels at each screen's centre and on both sides of its edges, and checks that
// the corners, the mask and the frame's transparent hole describe the same area.
TEST_F(SampleCatalogue, CornersMaskAndScreenHolesAgree) {
    for (const Mockup& mockup : s_mockups) {
        const vips::VImage frame = pixels(*frameLayer(mockup)->file);
        const vips::VImage mask = pixels(*maskLayer(mockup)->file);
        const double w = frame.width();
        const double h = frame.height();
        const auto screens = screenLayers(mockup);
        for (const LayerPtr& screen : screens) {
            const CornerPosition& c = *screen->cornerPositions;
            const std::string where = mockup.id + " " + screen->id;
            const Point corners[] = {c.tl, c.tr, c.br, c.bl};
            const bool onFrame = std::all_of(
                std::begin(corners), std::end(corners),
                [](const Point& p) { return p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1; });
            // Only the top edge's direction and the left edge's direction are tested, which leaves
            // room for tilted screens.
            const bool ordered = c.tl.x < c.tr.x && c.tl.y < c.bl.y;
            EXPECT_TRUE(onFrame && ordered) << where << ": corners off the frame or crossed";
            // Probes derived from such corners could fall outside the image, so the screen is
            // reported once and skipped.
            if (!onFrame || !ordered) {
                continue;
            }
            // The middle of the diagonal from top left to bottom right, scaled to pixels: x of 0.2
            // and 0.8 on a frame 1000 wide gives 500.
            const Probe centre{(c.tl.x + c.br.x) / 2 * w, (c.tl.y + c.br.y) / 2 * h};
            EXPECT_GE(valueAt(mask, 0, centre), 250) << where << " mask at the centre";
            if (mockup.isTransparent) {
                // Band 3 is alpha, and opaque scenes have none, so this is read for transparent
                // mockups only.
                EXPECT_EQ(valueAt(frame, 3, centre), 0) << where << " frame at the centre";
            }
            if (screens.size() > 1) {
                continue;  // other devices of the scene may cover this screen's edges
            }
            // Just inside the left, right and bottom edges the screen shows; just outside, the
            // bezel. (The top edge holds notches and islands.)
            const std::pair<Point, Point> edges[] = {{c.tl, c.bl}, {c.tr, c.br}, {c.bl, c.br}};
            for (const auto& [from, to] : edges) {
                const Probe middle{(from.x + to.x) / 2 * w, (from.y + to.y) / 2 * h};
                // The vector from the centre to the middle of the edge points out of the screen.
                // Divided by its length, it lets along() count in pixels, positive outwards and
                // negative inwards.
                const double dx = middle.x - centre.x;
                const double dy = middle.y - centre.y;
                const double length = std::hypot(dx, dy);
                // With the centre at (500, 500) and the middle of the right edge at (800, 500),
                // along(-3) is (797, 500) and along(4) is (804, 500).
                const auto along = [&](double pixels) {
                    return Probe{middle.x + dx / length * pixels, middle.y + dy / length * pixels};
                };
                // The probes keep 3 and 4 pixels away from the edge, and the limits of 250 and 5
                // leave some slack, so soft edge pixels and small rounding differences do not fail
                // the test.
                EXPECT_GE(valueAt(mask, 0, along(-3)), 250) << where << " mask inside an edge";
                EXPECT_LE(valueAt(mask, 0, along(4)), 5) << where << " mask outside an edge";
                if (mockup.isTransparent) {
                    EXPECT_EQ(valueAt(frame, 3, along(-3)), 0) << where << " hole inside an edge";
                    EXPECT_EQ(valueAt(frame, 3, along(4)), 255) << where << " bezel outside";
                }
            }
        }
    }
}

// The bottom of the device is found in the frame's alpha: something opaque must lie just above the
// reflection line and nothing at all below it.
TEST_F(SampleCatalogue, ReflectionStartsAtTheDeviceBottom) {
    for (const Mockup& mockup : s_mockups) {
        if (!mockup.isTransparent) {
            EXPECT_EQ(mockup.reflectionPosition, 0) << mockup.id;
            continue;
        }
        const vips::VImage alpha = frameOf(mockup)[3];
        const int line = static_cast<int>(mockup.reflectionPosition);
        // The band cropped below starts 8 rows above the line and must not begin outside the
        // image.
        ASSERT_GT(line, 8) << mockup.id;
        ASSERT_LT(line + 2, alpha.height()) << mockup.id;
        // For a line at 900 this reads rows 892 to 895. The maximum is 255 as soon as one pixel is
        // opaque, so the device need not fill the width.
        EXPECT_EQ(alpha.crop(0, line - 8, alpha.width(), 4).max(), 255) << mockup.id;
        // From two rows below the line to the bottom, a maximum of 0 means that every pixel is
        // fully transparent. The rows between the two crops are not checked.
        EXPECT_EQ(alpha.crop(0, line + 2, alpha.width(), alpha.height() - line - 2).max(), 0)
            << mockup.id;
    }
}

// Counts over the whole catalogue how many mockups show each feature and compares the totals only
// at the end, so it does not matter which mockup supplies which feature.
TEST_F(SampleCatalogue, OffersTheVarietyTheBrowserAndEditorShow) {
    int threeColours = 0;
    int sixColours = 0;
    int authorsWithPage = 0;
    int authorsWithoutPage = 0;
    int withoutAuthor = 0;
    int shadowUnder = 0;
    int shadowOver = 0;
    int screensUnderAndOver = 0;
    // Holds at most the two values false and true, so a size of 2 at the end means that both kinds
    // of mockup occur.
    std::set<bool> backings;
    for (const Mockup& mockup : s_mockups) {
        backings.insert(mockup.isTransparent);
        const auto& colours = mockup.colorVariations;
        threeColours += colours.size() >= 3 ? 1 : 0;
        // A mockup with six colours also counts among those with three.
        sixColours += colours.size() >= 6 ? 1 : 0;
        if (!colours.empty()) {
            // The editor selects the first colour when it opens: it must be the base frame.
            EXPECT_EQ(colours.front().file.url, frameLayer(mockup)->file->url) << mockup.id;
        }
        for (const ColorVariation& colour : colours) {
            // Seven characters are one leading character and six digits. The search below starts
            // at index 1, and lower-case digits fail it.
            EXPECT_EQ(colour.color.size(), 7u) << mockup.id << " " << colour.color;
            EXPECT_EQ(colour.color.find_first_not_of("#0123456789ABCDEF", 1), std::string::npos)
                << mockup.id << " " << colour.color;
        }
        if (!mockup.author) {
            ++withoutAuthor;
        } else if (mockup.author->url) {
            ++authorsWithPage;
        } else {
            ++authorsWithoutPage;
        }
        const auto frameZ = frameLayer(mockup)->zIndex;
        if (const LayerPtr shadow = firstLayerOfType(mockup, layer_types::kShadow)) {
            (shadow->zIndex < frameZ ? shadowUnder : shadowOver) += 1;
        }
        const auto screens = screenLayers(mockup);
        // Compares only the first and last screens listed, one at or above the frame and the other
        // below it. The list must not be empty, or front() and back() have nothing to return.
        if (screens.front()->zIndex >= frameZ && screens.back()->zIndex < frameZ) {
            ++screensUnderAndOver;
        }
    }
    EXPECT_GE(threeColours, 2);
    EXPECT_GE(sixColours, 1);
    EXPECT_GE(authorsWithPage, 1);
    EXPECT_GE(authorsWithoutPage, 1);
    EXPECT_GE(withoutAuthor, 1);
    EXPECT_GE(shadowUnder, 1);
    EXPECT_GE(shadowOver, 1);
    EXPECT_GE(screensUnderAndOver, 1);
    EXPECT_EQ(backings.size(), 2u);
}

}  // namespace
}  // namespace corvisto
