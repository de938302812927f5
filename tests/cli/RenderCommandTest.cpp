// `corvisto render`, run as the real executable on fixture catalogue folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/RunCorvisto.h"
#include "common/ReadFile.h"
#include "common/TempDir.h"
#include "platform/ScopedTestConditions.h"
#include "render/ImageDecoding.h"
#include "render/ImageEngine_p.h"
#include "render/Raster.h"
#include "render/fixture/MockupFixture.h"

namespace corvisto {
namespace {

using testing::Outcome;
using testing::runCorvisto;

/// A catalogue folder with a one-screen phone (200 × 400) and a two-screen fixture, plus a
/// quadrant picture and a file that is not a picture beside it.
class RenderCommandTest : public ::testing::Test {
protected:
    // The two screens of the duo meet in the middle. On a canvas of 200 x 400, "left" covers x
    // from 20 to 100 and "right" x from 100 to 180, both with y from 40 to 360. The higher zIndex
    // makes "left" screen 1 and "right" screen 2, whatever their order in this list.
    RenderCommandTest() {
        testing::FixtureOptions duo;
        duo.id = "fixture-duo";
        duo.screens = {
            testing::FixtureScreen{"left", 5, {0.1, 0.1}, {0.5, 0.1}, {0.5, 0.9}, {0.1, 0.9}},
            testing::FixtureScreen{"right", 2, {0.5, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.5, 0.9}}};
        m_catalogue =
            testing::writeFixtureCatalogue(m_folder.path(), {testing::FixtureOptions{}, duo});
        m_picture = m_folder.write("quadrants.png", testing::quadrantPng(40, 60));
        m_notAPicture = m_folder.write("notes.txt", std::string_view("hello"));
    }

    // Supplies the catalogue in each call, so a test that needs another one has to call
    // runCorvisto itself. Paths can be put straight into the list, since they convert to strings.
    Outcome render(std::vector<std::string> extra) {
        std::vector<std::string> arguments{"render", "--catalogue", m_catalogue.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runCorvisto(arguments, 120);
    }

    // Only builds the path. The file does not exist until a render writes it, which the failure
    // tests rely on.
    std::filesystem::path output(const std::string& name) const { return m_folder.path() / name; }

    /// The written picture, decoded and rendered to 16 bits.
    Raster picture(const std::filesystem::path& file) const {
        // Each step runs only if the one before it succeeded, and the failure is recorded with the
        // file name. A value must be returned, so ASSERT is not possible; a transparent raster of
        // one pixel stands in for the picture.
        const auto bytes = readFileContents(file);
        EXPECT_TRUE(bytes.has_value()) << file;
        const auto image = bytes ? decodeImage(*bytes) : std::nullopt;
        const auto raster = image ? renderRaster(*image, ComponentDepth::Sixteen) : std::nullopt;
        EXPECT_TRUE(raster.has_value()) << file;
        return raster ? *raster : *Raster::fromRgba8(1, 1, ByteVector(4, 0));
    }

    // Comes first because the initializer of m_cacheHome and the constructor body both need the
    // folder.
    testing::TempDir m_folder;
    // Loads remember their mockup ids in the cache folder: keep them out of the real one.
    testing::ScopedEnvironment m_cacheHome{"XDG_CACHE_HOME", m_folder.path().string()};
    std::filesystem::path m_catalogue;
    std::filesystem::path m_picture;
    std::filesystem::path m_notAPicture;
};

TEST_F(RenderCommandTest, WritesA16BitPngWithTransparencyAndTheRenderLog) {
    const auto out = output("phone.png");
    const Outcome outcome = render(
        {"--mockup", "fixture-phone", "--screen", "1=" + m_picture.string(), "-o", out.string()});

    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // The render log goes to standard output too, and the line naming the written file and its
    // size must come last.
    EXPECT_NE(outcome.out.find("================= processing screenshot 1 ================="),
              std::string::npos);
    EXPECT_TRUE(outcome.out.ends_with("wrote " + out.string() + " (200 x 400)\n")) << outcome.out;
    const auto bytes = readFileContents(out).value();
    // A PNG starts with 8 bytes of signature, then 4 of length, 4 of chunk type, 4 of width and 4
    // of height. That puts the bit depth at byte 24 and the colour type at byte 25, where 6 means
    // colour with alpha. The size check keeps both reads inside the file.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 16) << "bits per component";
    EXPECT_EQ(bytes[25], 6) << "RGBA";
    const Raster raster = picture(out);
    // This point lies outside the phone, so it must stay fully transparent. The next one, (50,
    // 100), lies in the top-left quarter of the screen, which is red in the quadrant picture.
    EXPECT_EQ(raster.pixel(2, 2).alpha, 0);
    EXPECT_NEAR(raster.pixel(50, 100).red, 1, 0.01);
    EXPECT_NEAR(raster.pixel(50, 100).green, 0, 0.01);
}

TEST_F(RenderCommandTest, AHeifScreenPictureLoadsTheModuleThatDecodesIt) {
    // libvips starts without its modules in corvisto; this process needs the encoder.
    engine::ensureHeifSupport();
    const ByteVector png = testing::quadrantPng(40, 60);
    void* buffer = nullptr;
    std::size_t length = 0;
    // libvips reads from the given memory without copying it, so png has to stay alive until the
    // encoded buffer has been written. Lossless encoding keeps the quarters close enough to their
    // colours for the comparison below.
    vips::VImage::new_from_buffer(png.data(), png.size(), "")
        .write_to_buffer(".heic[lossless]", &buffer, &length);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // libvips allocated the buffer and leaves it to the caller to release with g_free. The bytes
    // are copied into a vector first, because nothing may read them afterwards.
    const auto heif = m_folder.write("quadrants.heic", ByteVector(bytes, bytes + length));
    g_free(buffer);
    const auto out = output("phone.png");
    const Outcome outcome =
        render({"--mockup", "fixture-phone", "--screen", "1=" + heif.string(), "-o", out.string()});

    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const Raster raster = picture(out);
    EXPECT_NEAR(raster.pixel(50, 100).red, 1, 0.02);
    EXPECT_NEAR(raster.pixel(50, 100).green, 0, 0.02);
}

TEST_F(RenderCommandTest, ScreensCountFromTheHighestZIndexAndTheOthersShowPlaceholders) {
    const auto out = output("duo.png");
    // Just screen 2 gets a picture. Its top-left quarter covers x from 100 to 140 and y from 40 to
    // 200, so the point (110, 60) is inside it, while (50, 200) lies on screen 1, which got none.
    const Outcome outcome = render(
        {"--mockup", "fixture-duo", "--screen", "2=" + m_picture.string(), "-o", out.string()});

    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const Raster raster = picture(out);
    // Screen 2 is "right" (zIndex 2): its top-left quarter is red.
    EXPECT_NEAR(raster.pixel(110, 60).red, 1, 0.01);
    EXPECT_NEAR(raster.pixel(110, 60).blue, 0, 0.01);
    // Screen 1 shows a placeholder picture, opaque.
    EXPECT_EQ(raster.pixel(50, 200).alpha, 1);
}

TEST_F(RenderCommandTest, MaxSizeLimitsTheCanvasAndExportUsesTheFramesOwnSize) {
    // The limit applies to the longer side: 400 is reduced to 100, and 200 becomes 50 with it. The
    // export keeps 200 x 400.
    const Outcome small =
        render({"--mockup", "fixture-phone", "--max-size", "100", "-o", output("small.png")});
    const Outcome exported =
        render({"--mockup", "fixture-phone", "--export", "-o", output("export.jpg")});

    ASSERT_EQ(small.exitCode, 0) << small.err;
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_TRUE(small.out.ends_with("(50 x 100)\n"));
    EXPECT_TRUE(exported.out.ends_with("(200 x 400)\n"));
    const auto jpeg = readFileContents(output("export.jpg")).value();
    // A JPEG file begins with the bytes FF D8, so the ending of the output name has decided the
    // format.
    EXPECT_EQ(jpeg.at(0), 0xFF);
    EXPECT_EQ(jpeg.at(1), 0xD8);
}

TEST_F(RenderCommandTest, ACompositionFileSetsTheConfiguration) {
    const auto composition = m_folder.write(
        "composition.json", std::string_view(R"({"backgroundFill": "Color", "flip": true})"));
    const auto out = output("composed.png");
    const Outcome outcome = render(
        {"--mockup", "fixture-phone", "--composition", composition.string(), "-o", out.string()});

    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // This corner is transparent in a plain render. With the colour background it becomes opaque,
    // in the blue that is used when the composition names no colour.
    const Rgba corner = picture(out).pixel(2, 2);
    EXPECT_NEAR(corner.blue, 1, 0.01);
    EXPECT_EQ(corner.alpha, 1);
}

// The message may stand anywhere in the error output. The name labels the test and also selects
// the extra preparation for a missing frame picture.
struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
};

// Adds the parameter interface to the existing fixture, so the failure cases work on the same
// catalogue and pictures as the other tests.
class RenderCommandFailureTest : public RenderCommandTest,
                                 public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RenderCommandFailureTest, NamesTheProblemExitsNonZeroAndWritesNothing) {
    const auto out = output("out.png");
    // PICTURE, TEXT and OUTPUT stand for the files of the fixture.
    const std::pair<std::string, std::string> names[] = {{"PICTURE", m_picture.string()},
                                                         {"TEXT", m_notAPicture.string()},
                                                         {"OUTPUT", out.string()}};
    std::vector<std::string> arguments;
    // Works on a copy, since the parameter is constant and the real paths are known only once the
    // fixture exists. "1=PICTURE" becomes "1=" followed by the path of the quadrant picture; words
    // without a placeholder, such as "out.gif", pass through unchanged.
    for (std::string argument : GetParam().arguments) {
        for (const auto& [name, path] : names) {
            if (const auto at = argument.find(name); at != std::string::npos) {
                argument.replace(at, name.size(), path);
            }
        }
        arguments.push_back(argument);
    }
    // The constructor has already written the frame picture, so it is removed here, after the
    // catalogue that refers to it was made. The string must match the name in the list below, or
    // that case runs with the picture in place.
    if (std::string(GetParam().name) == "FramePictureMissing") {
        std::filesystem::remove(m_folder.path() / "fixture-phone-frame.png");
    }

    const Outcome outcome = render(arguments);

    EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Exit code 2 marks arguments that are wrong in themselves or do not fit the mockup, such as
// screen 2 of a mockup that has one. Code 1 marks a request that is well formed but fails on what
// the catalogue or the files contain. In "NoOutput" only -o is absent, because render() adds the
// catalogue.
INSTANTIATE_TEST_SUITE_P(
    Problems, RenderCommandFailureTest,
    ::testing::Values(
        FailureCase{"UnknownMockup",
                    {"--mockup", "nope", "-o", "OUTPUT"},
                    1,
                    "error: the catalogue has no mockup \"nope\""},
        FailureCase{"NoSuchScreen",
                    {"--mockup", "fixture-phone", "--screen", "2=PICTURE", "-o", "OUTPUT"},
                    2,
                    "error: --screen 2: the mockup has 1 screens"},
        FailureCase{"ScreenNumberZero",
                    {"--mockup", "fixture-phone", "--screen", "0=PICTURE", "-o", "OUTPUT"},
                    2,
                    "--screen takes N=PICTURE"},
        FailureCase{"NotAPicture",
                    {"--mockup", "fixture-phone", "--screen", "1=TEXT", "-o", "OUTPUT"},
                    1,
                    "is not a picture that can be read"},
        FailureCase{"UnknownOutputType",
                    {"--mockup", "fixture-phone", "-o", "out.gif"},
                    2,
                    "error: the output file must end in .png or .jpg"},
        FailureCase{"SizeAndExport",
                    {"--mockup", "fixture-phone", "--max-size", "10", "--export", "-o", "OUTPUT"},
                    2,
                    "--max-size and --export cannot be used together"},
        FailureCase{"NoOutput",
                    {"--mockup", "fixture-phone"},
                    2,
                    "--catalogue, --mockup and -o are required"},
        FailureCase{"UnknownOption",
                    {"--mockup", "fixture-phone", "--zoom", "2", "-o", "OUTPUT"},
                    2,
                    "error: unknown option \"--zoom\""},
        FailureCase{"FramePictureMissing",
                    {"--mockup", "fixture-phone", "-o", "OUTPUT"},
                    1,
                    "error: the mockup could not be rendered"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RenderCommandTest, AFailedRenderLeavesAnEarlierOutputInPlace) {
    // The content is plain text, so the slightest write would show. A command that opened its
    // output before looking for the mockup would leave this file empty.
    const auto out = m_folder.write("kept.png", std::string_view("earlier"));
    const Outcome outcome = render({"--mockup", "nope", "-o", out.string()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(readFileContents(out).value(), ByteVector({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
}

TEST_F(RenderCommandTest, TheOutputKeepsItsModeFollowsLinksAndNewFilesFollowTheUmask) {
    namespace fs = std::filesystem;
    const auto existing = m_folder.write("shared.png", std::string_view("earlier"));
    // Neither this mode nor the 0644 below is what a new file gets under the umask set later. If
    // the command replaced the file without carrying its mode over, the permission check would
    // notice.
    fs::permissions(existing, fs::perms(0664));
    const auto target = m_folder.write("real/target.png", std::string_view("earlier"));
    fs::permissions(target, fs::perms(0644));
    const auto link = output("link.png");
    // A relative link is resolved from the folder that holds it, so it leads to the target written
    // above.
    fs::create_symlink("real/target.png", link);
    // The umask belongs to the whole process and is inherited by the commands it starts. It is
    // restored right after the three runs and before the first ASSERT, which could otherwise leave
    // the test early and pass the mask on to later tests.
    const mode_t previousMask = ::umask(027);
    const Outcome shared = render({"--mockup", "fixture-phone", "-o", existing.string()});
    const Outcome linked = render({"--mockup", "fixture-phone", "-o", link.string()});
    const Outcome fresh = render({"--mockup", "fixture-phone", "-o", output("new.png")});
    ::umask(previousMask);

    ASSERT_EQ(shared.exitCode, 0) << shared.err;
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(fs::status(existing).permissions(), fs::perms(0664));
    // is_symlink looks at the link itself. Moving a finished file over the output path would have
    // replaced the link with an ordinary file, and the target would still hold the text "earlier".
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays and its file is written";
    EXPECT_EQ(picture(target).width(), 200);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
    // A new file starts from 0666, and the umask 027 takes away write for the group and everything
    // for others, which leaves 0640.
    EXPECT_EQ(fs::status(output("new.png")).permissions(), fs::perms(0640));
}

TEST_F(RenderCommandTest, EveryPictureSlotRefusesDamagedAndOversizePicturesAlike) {
    // The fixture frame has 80000 pixels; these pictures 120000.
    const testing::ScopedEnvironment limit("CORVISTO_MAX_IMAGE_PIXELS", "100000");
    m_folder.write("big.png", testing::quadrantPng(400, 300));
    // At 400 x 200 this picture has 80000 pixels, below the limit, so once cut in half it can be
    // refused for the damage but not for its size.
    const ByteVector whole = testing::quadrantPng(400, 200);
    m_folder.write("cut.png", ByteVector(whole.begin(), whole.begin() + whole.size() / 2));
    const std::string tooLarge = "the picture has 400 x 300 pixels, more than the limit of 100000";
    const std::string damaged = "the picture is damaged or cut short";
    struct Slot {
        const char* composition;
        std::string message;
    };
    // The expected messages start with the place of the picture inside the composition, list index
    // included. The pictures are given by bare names and are found beside the composition file.
    const Slot slots[] = {
        {R"({"logoLayers": [{"data": "big.png"}]})", "logoLayers[0].data: " + tooLarge},
        {R"({"backgroundFill": "Image", "backgroundImageData": "big.png"})",
         "backgroundImageData: " + tooLarge},
        {R"({"screens": {"screen-1": {"picture": "big.png"}}})",
         "screens.screen-1.picture: " + tooLarge},
        {R"({"logoLayers": [{"data": "cut.png"}]})", "logoLayers[0].data: " + damaged},
    };
    for (const Slot& slot : slots) {
        // Overwrites the same file in each round. The picture passed with --screen is a good one,
        // so the refusal has to come from the composition.
        const auto composition = m_folder.write("composition.json", slot.composition);
        const Outcome outcome =
            render({"--mockup", "fixture-phone", "--composition", composition.string(), "--screen",
                    "1=" + m_picture.string(), "-o", output("out.png")});
        EXPECT_EQ(outcome.exitCode, 1) << slot.composition;
        EXPECT_NE(outcome.err.find("cannot be used: " + slot.message), std::string::npos)
            << outcome.err;
    }
    // The same two pictures now come from the command line, with their full path, and must be
    // refused for the same reasons after a different opening.
    for (const auto& [picture, message] : {std::pair{"big.png", tooLarge}, {"cut.png", damaged}}) {
        const Outcome outcome =
            render({"--mockup", "fixture-phone", "--screen",
                    "1=" + (m_folder.path() / picture).string(), "-o", output("out.png")});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.err.find("is not a picture that can be read: " + message),
                  std::string::npos)
            << outcome.err;
        // Keeps the error output short: fewer than eight lines, so messages repeated by the
        // decoder must not pile up in front of the reader.
        EXPECT_LT(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 8) << outcome.err;
    }
    // The six runs above name the same output, so one check at the end covers them.
    EXPECT_FALSE(std::filesystem::exists(output("out.png")));
}

TEST_F(RenderCommandTest, AMissingCatalogueIsNamed) {
    // Calls runCorvisto directly, because render() would put the fixture's own catalogue on the
    // line. The error has to contain the full path that was asked for.
    const Outcome outcome = runCorvisto({"render", "--catalogue", output("missing.json").string(),
                                         "--mockup", "a", "-o", output("out.png").string()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("cannot read " + output("missing.json").string()), std::string::npos)
        << outcome.err;
}

}  // namespace
}  // namespace corvisto
