// Reading catalogue images back from the image cache's files.
#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "render/CachedImage.h"
#include "render/DeviceModel.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kRed;
using testing::pngOf;
using testing::quadrantImage;
using testing::rasterOf;
using testing::ScopedEnvironment;
using testing::valueOf;

class CachedImageTest : public ::testing::Test {
protected:
    corvisto::testing::TempDir m_folder;
    // Reads from the folder above, so the two members must keep this order.
    FolderImageSource m_source{m_folder.path()};
};

TEST_F(CachedImageTest, DecodesTheStoredFile) {
    m_folder.write("devices/frame.png", pngOf(quadrantImage(30, 20)));
    const Image image = valueOf(CVHelper::cachedImage(m_source, "devices/frame.png"));
    EXPECT_EQ(image.extent(), (RectD{0, 0, 30, 20}));
    // The top-left pixel being red also shows that the picture was not flipped while loading.
    EXPECT_TRUE(colorNear(rasterOf(image).pixel(0, 0), kRed));
}

TEST_F(CachedImageTest, IgnoresTheStoredOrientation) {
    // Eight-bit pixels are taken because JPEG stores eight bits per sample.
    const Raster raster = rasterOf(quadrantImage(30, 20), ComponentDepth::Eight);
    // Metadata is set on a copy because libvips images can share their data, and the raster's own
    // image should stay untouched.
    vips::VImage tagged = raster.vipsImage().copy();
    // Orientation 6 asks viewers for a quarter turn. A loader that honoured it would return 20 ×
    // 30.
    tagged.set("orientation", 6);
    m_folder.write("turned.jpg", testing::savedAs(tagged, ".jpg"));
    EXPECT_EQ(valueOf(CVHelper::cachedImage(m_source, "turned.jpg")).extent(),
              (RectD{0, 0, 30, 20}));
}

TEST_F(CachedImageTest, NothingForMissingOrUndecodableEntries) {
    m_folder.write("broken.png", "this is not a picture");
    // A missing file, bytes that don't decode and a path leading out of the folder all give an
    // empty result, so callers handle them alike.
    EXPECT_FALSE(CVHelper::cachedImage(m_source, "absent.png").has_value());
    EXPECT_FALSE(CVHelper::cachedImage(m_source, "broken.png").has_value());
    EXPECT_FALSE(CVHelper::cachedImage(m_source, "../outside.png").has_value());
}

TEST(DeviceModelTest, PrefersTheSimulatorIdentifier) {
    {
        const ScopedEnvironment simulated("SIMULATOR_MODEL_IDENTIFIER", "iPhone15,2");
        EXPECT_EQ(Utils::deviceModel(), "iPhone15,2");
    }
    const ScopedEnvironment cleared("SIMULATOR_MODEL_IDENTIFIER", "");
    // Has to follow the scoped override, which would otherwise put an empty value back. With the
    // variable gone, the model comes from the machine, so only non-emptiness can be checked.
    unsetenv("SIMULATOR_MODEL_IDENTIFIER");
    EXPECT_FALSE(Utils::deviceModel().empty());
}

}  // namespace
}  // namespace corvisto
