// Reference renders: every sample mockup at preview size and three compositions that between
// them turn on every effect, compared with small pictures of the output they gave when they were
// made. Work on the renderer's speed must not change what it draws beyond the tolerance below.
//
// To make the references anew (only for a deliberate change of the pictures), run the test with
// CORVISTO_WRITE_REFERENCES=1; it then writes them into the source tree instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <vips/vips8>

#include "catalogue/MockupDecoder.h"
#include "catalogue/MockupQueries.h"
#include "platform/Resources.h"
#include "render/RenderTestSupport.h"
#include "render/Renderer.h"

namespace corvisto {
namespace {

using vips::VImage;

// The stored pictures' longer side: small enough to keep the references a few hundred
// kilobytes in all, large enough that a screen, a caption or an effect is many pixels.
constexpr int kReferenceSize = 320;
// Tolerances, in 8-bit levels of premultiplied RGBA at the reference size: the mean over every
// component, and the largest single component. A change in precision or kernels moves values by
// a level or two; a missing effect, a moved layer or a wrong colour moves far more.
constexpr double kMeanTolerance = 1.0;
constexpr double kMaxTolerance = 24.0;

std::filesystem::path referenceFolder() {
    return CORVISTO_REFERENCE_DIR;
}

bool writingReferences() {
    const char* value = std::getenv("CORVISTO_WRITE_REFERENCES");
    return value && std::string(value) == "1";
}

/// The raster brought to the reference size: averaged premultiplied, stored straight at 8 bits.
VImage shrunk(const Raster& raster) {
    const VImage& pixels = raster.vipsImage();
    const double unit = raster.depth() == ComponentDepth::Sixteen ? 257.0 : 1.0;
    const double scale =
        static_cast<double>(kReferenceSize) / std::max(pixels.width(), pixels.height());
    return (pixels.cast(VIPS_FORMAT_FLOAT) / unit)
        .premultiply(VImage::option()->set("max_alpha", 255.0))
        .resize(scale, VImage::option()->set("kernel", VIPS_KERNEL_LINEAR))
        .unpremultiply(VImage::option()->set("max_alpha", 255.0))
        .round(VIPS_OPERATION_ROUND_RINT)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

VImage premultiplied(const VImage& straight) {
    return straight.cast(VIPS_FORMAT_FLOAT).premultiply(VImage::option()->set("max_alpha", 255.0));
}

/// Renders, then writes or compares the reference called `name`.
void checkAgainstReference(const std::string& name, const std::optional<Raster>& raster) {
    ASSERT_TRUE(raster.has_value()) << name << " did not render";
    const VImage picture = shrunk(*raster);
    const std::filesystem::path file = referenceFolder() / (name + ".png");
    if (writingReferences()) {
        std::filesystem::create_directories(referenceFolder());
        picture.pngsave(file.c_str(), VImage::option()->set("compression", 9));
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(file))
        << file << " is missing; make it with CORVISTO_WRITE_REFERENCES=1";
    const VImage reference = VImage::new_from_file(file.c_str());
    ASSERT_EQ(reference.width(), picture.width()) << name;
    ASSERT_EQ(reference.height(), picture.height()) << name;
    ASSERT_EQ(reference.bands(), 4) << name;
    const VImage difference = (premultiplied(picture) - premultiplied(reference)).abs();
    EXPECT_LE(difference.avg(), kMeanTolerance) << name << ": mean difference";
    EXPECT_LE(difference.max(), kMaxTolerance) << name << ": largest difference";
}

class ReferenceRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(VIPS_INIT("render_tests"), 0);
        std::ifstream in(sampleFolder() / "catalogue.json");
        std::stringstream text;
        text << in.rdbuf();
        auto decoded = decodeMockupsResponse(text.str());
        ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
        s_mockups = std::move(decoded->mockups);
    }

    static std::filesystem::path sampleFolder() { return resourceDirectory() / "sample"; }

    static const Mockup& mockup(const std::string& id) {
        const auto found = std::find_if(s_mockups.begin(), s_mockups.end(),
                                        [&](const Mockup& each) { return each.id == id; });
        if (found == s_mockups.end()) {
            throw std::runtime_error("the sample catalogue has no mockup " + id);
        }
        return *found;
    }

    /// The mockup's screens showing the placeholder pictures, everything else at its default.
    static MockupRenderConfiguration placeholders(const Mockup& mockup) {
        MockupRenderConfiguration configuration;
        configuration.layersConfigDictionary = makeLayersConfigDictionary(mockup).value();
        return configuration;
    }

    std::optional<Raster> render(const Mockup& mockup,
                                 const MockupRenderConfiguration& configuration,
                                 ComponentDepth depth = ComponentDepth::Eight) {
        return CVHelper::renderMockup(mockup, configuration, m_images,
                                      {.cache = nullptr, .depth = depth, .log = &m_log.log()});
    }

    static std::vector<Mockup> s_mockups;
    FolderImageSource m_images{sampleFolder()};
    testing::CapturedLog m_log;
};

std::vector<Mockup> ReferenceRender::s_mockups;

TEST_F(ReferenceRender, EverySampleMockupAtPreviewSize) {
    ASSERT_FALSE(s_mockups.empty());
    for (const Mockup& each : s_mockups) {
        SCOPED_TRACE(each.id);
        checkAgainstReference("mockup-" + each.id, render(each, placeholders(each)));
    }
}

/// Flip, offset and turn, reflection, shadow, glare, a colour variant, a radial gradient, an
/// adjusted and blurred screen, and a turned, see-through caption on a box.
TEST_F(ReferenceRender, PhoneWithEveryGeometricStep) {
    const Mockup& phone = mockup("iphone-14-pro");
    MockupRenderConfiguration configuration = placeholders(phone);
    configuration.flip = true;
    configuration.position = {140, -90};
    configuration.rotation = 0.12;
    configuration.reflectionHeight = 14;
    configuration.shadow = true;
    configuration.glare = true;
    configuration.color = phone.colorVariations.front().color;
    configuration.backgroundFill = "Gradient";
    configuration.backgroundGradientType = 3;
    configuration.backgroundGradientColors = {{0.9, 0.3, 0.2, 1}, {0.1, 0.2, 0.6, 1}};
    LayerRenderConfiguration& screen = configuration.layersConfigDictionary.begin()->second;
    screen.adjustments = ImageAdjustments{0.05, 1.2, 0.6, 12, 120};
    TextLayer caption;
    caption.text = "Reference caption";
    caption.xPosition = 120;
    caption.yPosition = 180;
    caption.fontSize = 110;
    caption.rotation = 0.2;
    caption.opacity = 0.8;
    caption.hasBackground = true;
    configuration.textLayers.push_back(caption);
    checkAgainstReference("composition-phone", render(phone, configuration));
}

/// Three screens (one filled to its proportions), frame adjustments, an adjusted and blurred
/// background picture zoomed and moved, glare, a logo and a crop, rendered at 16 bits.
TEST_F(ReferenceRender, TrioOnAPictureWithLogoAndCrop) {
    const Mockup& trio = mockup("devices-trio");
    MockupRenderConfiguration configuration = placeholders(trio);
    configuration.layersConfigDictionary.begin()->second.aspectFill = true;
    configuration.frameImageAdjustments = ImageAdjustments{0, 1, 1, 0, 150};
    configuration.glare = true;
    configuration.backgroundFill = "Image";
    configuration.backgroundImageData = loadResource("wave3.jpg").value();
    configuration.backgroundImageAdjustments = ImageAdjustments{-0.05, 0.9, 1.4, 40, 200};
    configuration.backgroundImageZoom = 1.3;
    configuration.backgroundImagePosition = {0.2, 0.4};
    LogoLayer logo = makeDefaultLogoLayer().value();
    logo.xPosition = 300;
    logo.yPosition = 200;
    logo.scale = 0.8;
    logo.opacity = 0.7;
    configuration.logoLayers.push_back(logo);
    configuration.cropRect = {300, 200, 3000, 1900};
    checkAgainstReference("composition-trio", render(trio, configuration, ComponentDepth::Sixteen));
}

/// A laptop on a colour, turned the other way and moved, with a reflection, no shadow, adjusted
/// frame colours and two captions (the later over the earlier).
TEST_F(ReferenceRender, LaptopOnAColourWithTwoCaptions) {
    const Mockup& laptop = mockup("macbook-air");
    MockupRenderConfiguration configuration = placeholders(laptop);
    configuration.shadow = false;
    configuration.rotation = -0.08;
    configuration.position = {-60, 40};
    configuration.reflectionHeight = 20;
    configuration.backgroundFill = "Color";
    configuration.backgroundColor = {0.95, 0.85, 0.6, 1};
    configuration.frameImageAdjustments = ImageAdjustments{0.1, 1.1, 0.5, 0, 180.4};
    TextLayer first;
    first.text = "First";
    first.fontSize = 160;
    first.xPosition = 100;
    first.yPosition = 100;
    TextLayer second = first;
    second.text = "Second";
    second.id = newLayerId();
    second.xPosition = 140;
    second.textColor = {0.1, 0.1, 0.1, 1};
    configuration.textLayers = {first, second};
    checkAgainstReference("composition-laptop", render(laptop, configuration));
}

}  // namespace
}  // namespace corvisto
