// Composition files: round trips with pictures beside the file, defaults for what is missing,
// errors that name the field, and picture paths that may not leave the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "MockupConfigurationsTest.h"
#include "common/ReadFile.h"
#include "common/TempDir.h"
#include "platform/AtomicFile.h"
#include "platform/Resources.h"
#include "render/CompositionFile.h"

namespace corvisto {
namespace {

namespace fs = std::filesystem;

using testing::bytesText;
using testing::editedConfiguration;
using testing::expectSameConfiguration;
using testing::pngBytes;

// Directory iteration has no fixed order, so names go into a sorted set that can be compared
// whole. Subfolders are listed by name and not entered.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class CompositionFile : public ::testing::Test {
protected:
    Result<MockupRenderConfiguration> decode(const std::string& text) {
        // Picture paths in the text are resolved against the temporary folder, so a test that
        // names a picture has to write it there first.
        return decodeComposition(text, m_folder.path());
    }

    testing::TempDir m_folder;
};

TEST_F(CompositionFile, RoundTripKeepsEveryFieldWithPicturesBesideTheFile) {
    const MockupRenderConfiguration original = editedConfiguration();
    // Nothing creates the "work" folder beforehand, so writing must do that itself.
    const fs::path file = m_folder.path() / "work" / "poster.json";
    ASSERT_TRUE(writeCompositionFile(original, file).has_value());

    // Picture names are built from the composition's stem, so several compositions can share a
    // folder. Comparing the whole set also catches leftover files.
    EXPECT_EQ(filesIn(file.parent_path()),
              (std::set<std::string>{"poster.json", "poster-background.jpg", "poster-screen-1.png",
                                     "poster-logo-1.png"}));
    const auto read = readCompositionFile(file);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    expectSameConfiguration(*read, original);
    // This screen uses the same picture as the background. The listing above has one screen file
    // and one background file, so the shared picture is stored once, and both fields must come
    // back equal.
    EXPECT_EQ(read->layersConfigDictionary.at("screen-b").data, read->backgroundImageData);
    // The visible state is saved, the editor's undo snapshot is not.
    EXPECT_EQ(read->textLayers[0].initialState, nullptr);
}

TEST_F(CompositionFile, DefaultsRoundTripWithoutPictures) {
    const fs::path file = m_folder.path() / "plain.json";
    ASSERT_TRUE(writeCompositionFile(MockupRenderConfiguration{}, file).has_value());
    // With no pictures in the configuration, the JSON file is the only output.
    EXPECT_EQ(filesIn(m_folder.path()), (std::set<std::string>{"plain.json"}));
    const auto read = readCompositionFile(file);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    expectSameConfiguration(*read, MockupRenderConfiguration{});
}

TEST_F(CompositionFile, NamesTheMockupItWasSavedFrom) {
    const MockupRenderConfiguration edited = editedConfiguration();
    const fs::path named = m_folder.path() / "named.corvisto.json";
    // The mockup id is an optional third argument, stored in the same JSON as the configuration
    // but read back through a separate function.
    ASSERT_TRUE(writeCompositionFile(edited, named, "iphone-14-pro").has_value());
    // The "?" fallback makes a failed read look different from an empty id.
    EXPECT_EQ(readCompositionMockupId(named).value_or("?"), "iphone-14-pro");
    // The id does not disturb the configuration's own fields.
    const auto read = readCompositionFile(named);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    expectSameConfiguration(*read, edited);

    const fs::path unnamed = m_folder.path() / "unnamed.json";
    ASSERT_TRUE(writeCompositionFile(MockupRenderConfiguration{}, unnamed).has_value());
    // A file without an id reads successfully as an empty string, so callers must treat "" as "no
    // mockup recorded" and not as an error.
    EXPECT_EQ(readCompositionMockupId(unnamed).value_or("?"), "");

    const fs::path wrong = m_folder.path() / "wrong.json";
    // Written by hand because the normal writer takes the id as text. A number has to be refused
    // and not converted. Flushing to disk is skipped because the file need not outlive the test.
    ASSERT_TRUE(writeFileAtomically(wrong, std::string(R"({"mockupId": 7})"), SyncToDisk::No));
    const auto refused = readCompositionMockupId(wrong);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "mockupId: expected a string");
}

TEST_F(CompositionFile, RewritingReplacesTheFiles) {
    const fs::path file = m_folder.path() / "poster.json";
    MockupRenderConfiguration c = editedConfiguration();
    ASSERT_TRUE(writeCompositionFile(c, file).has_value());
    // One plain field and one picture change, so the second write has to replace both the JSON and
    // the bytes of an existing picture file.
    c.glare = false;
    c.logoLayers[0].data = pngBytes(9);
    ASSERT_TRUE(writeCompositionFile(c, file).has_value());
    const auto read = readCompositionFile(file);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    expectSameConfiguration(*read, c);
    // Nothing half-written or temporary stays behind.
    EXPECT_EQ(filesIn(m_folder.path()).size(), 4u);
}

TEST_F(CompositionFile, MissingAndNullKeysTakeTheDefaults) {
    const auto empty = decode("{}");
    ASSERT_TRUE(empty.has_value()) << empty.error().message;
    expectSameConfiguration(*empty, MockupRenderConfiguration{});

    // Null is treated as a missing key, unknown keys are skipped with whatever they contain, and
    // partly filled objects keep defaults for the rest, so {"y": 7} leaves x at 0. The two screens
    // differ: an empty object creates an entry with defaults, while null creates no entry.
    const auto shortOne = decode(R"({
        "glare": true, "shadow": null, "color": null, "unknown": {"nested": [1, 2]},
        "position": {"y": 7}, "cropRect": {"width": 10},
        "textLayers": [{"text": "hi", "extra": 1}],
        "screens": {"s1": {}, "s2": null}
    })");
    ASSERT_TRUE(shortOne.has_value()) << shortOne.error().message;
    MockupRenderConfiguration expected;
    expected.glare = true;
    expected.position = {0, 7};
    expected.cropRect = {0, 0, 10, 0};
    expected.layersConfigDictionary.emplace("s1", LayerRenderConfiguration());
    TextLayer text;
    text.text = "hi";
    // The id is generated during decoding and can't be predicted, so it is copied from the result
    // to let the full comparison succeed.
    text.id = shortOne->textLayers.at(0).id;  // a new id of its own
    expected.textLayers = {text};
    expectSameConfiguration(*shortOne, expected);
}

TEST_F(CompositionFile, ALogoWithoutPictureShowsTheDefaultLogo) {
    const auto read = decode(R"({"logoLayers": [{"scale": 2}]})");
    ASSERT_TRUE(read.has_value()) << read.error().message;
    // Stops the test before the list is indexed if the layer was dropped.
    ASSERT_EQ(read->logoLayers.size(), 1u);
    EXPECT_EQ(read->logoLayers[0].scale, 2.0);
    const auto glyph = loadResource("cv_glyph.png");
    ASSERT_TRUE(glyph.has_value());
    // A logo that names no picture is filled from the bundled resource, so its data is never left
    // empty here.
    EXPECT_EQ(bytesText(read->logoLayers[0].data), bytesText(*glyph));
}

TEST_F(CompositionFile, ColoursAreWrittenAsRgbaHexRoundedAndClamped) {
    MockupRenderConfiguration c;
    // Each channel is written as value × 255, rounded: 0.5 gives 127.5 and so 80 in hex, and 0.25
    // gives 63.75 and so 40.
    c.backgroundColor = Rgba{1, 0.5, 0, 0.25};
    // Values outside 0 to 1 are clamped before conversion, so 2 becomes FF and -1 becomes 00.
    c.backgroundGradientColors = {Rgba{2, -1, 0, 1}};
    const fs::path file = m_folder.path() / "colours.json";
    ASSERT_TRUE(writeCompositionFile(c, file).has_value());
    const auto bytes = readFileContents(file);
    ASSERT_TRUE(bytes.has_value());
    const std::string text(bytes->begin(), bytes->end());
    // The search text includes the space after the colon, so it also fixes that part of the file's
    // layout.
    EXPECT_NE(text.find(R"("backgroundColor": "#FF800040")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("#FF0000FF")"), std::string::npos) << text;

    const auto read = readCompositionFile(file);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    // Two hex digits can't hold 0.5 exactly, so the colour returns as 128 / 255. Saving therefore
    // rounds colours to 8-bit steps.
    EXPECT_EQ(read->backgroundColor, (Rgba{1, 128.0 / 255, 0, 64.0 / 255}));
    EXPECT_EQ(read->backgroundGradientColors, (std::vector<Rgba>{Rgba{1, 0, 0, 1}}));

    // Six digits mean full opacity, and lower-case digits are accepted, although the writer uses
    // eight digits in upper case.
    const auto opaque = decode(R"({"backgroundColor": "#ff8000"})");
    ASSERT_TRUE(opaque.has_value()) << opaque.error().message;
    EXPECT_EQ(opaque->backgroundColor, (Rgba{1, 128.0 / 255, 0, 1}));
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The message is compared in full.
struct FailingCase {
    const char* name;
    const char* text;
    const char* message;
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CompositionFileFailure : public CompositionFile,
                               public ::testing::WithParamInterface<FailingCase> {};

TEST_P(CompositionFileFailure, NamesTheField) {
    // Some logo rows refer to this file. It must be readable, otherwise they would fail on the
    // picture and not on the field they are meant to test.
    m_folder.write("inside.png", std::string_view("\x89PNG"));
    const auto read = decode(GetParam().text);
    ASSERT_FALSE(read.has_value());
    // Domain, code and kind are the same for each row, so callers tell these failures apart by
    // message alone.
    EXPECT_EQ(read.error().domain, kCompositionDomain);
    EXPECT_EQ(read.error().code, kInvalidCompositionCode);
    EXPECT_EQ(read.error().kind, ErrorKind::InvalidInput);
    EXPECT_EQ(read.error().message, GetParam().message);
}

// Messages name the field by its path, with dots for keys and zero-based indexes for lists, as in
// textLayers[1].fontSize. Failures of the JSON parser itself carry no path, because no field has
// been reached. In the "Syntax" row, counting from 0, byte 13 is the brace where "true" breaks
// off. In "ParentAfterDescent", a/../../outside.png goes down one folder and up two, so it must be
// judged by where it ends.
const FailingCase kFailingCases[] = {
    {"NotAnObject", "[]", "composition: expected an object"},
    {"Syntax", R"({"glare": tru})", "syntax error at byte 13"},
    {"Flag", R"({"glare": 1})", "glare: expected true or false"},
    {"Number", R"({"textLayers": [{}, {"fontSize": "big"}]})",
     "textLayers[1].fontSize: expected a number"},
    {"Integer", R"({"reflectionHeight": 2.5})", "reflectionHeight: expected an integer"},
    {"IntegerRange", R"({"backgroundGradientType": 10000000000})",
     "backgroundGradientType: integer out of range"},
    {"Text", R"({"color": 5})", "color: expected a string"},
    {"Colour", R"({"backgroundColor": "blue"})",
     R"(backgroundColor: expected a colour "#RRGGBBAA")"},
    {"ColourInList", R"({"backgroundGradientColors": ["#000000FF", "#12345"]})",
     R"(backgroundGradientColors[1]: expected a colour "#RRGGBBAA")"},
    {"Point", R"({"position": [1, 2]})", "position: expected an object"},
    {"NestedAdjustments", R"({"screens": {"s1": {"adjustments": {"hue": "red"}}}})",
     "screens.s1.adjustments.hue: expected a number"},
    {"ScreenEntry", R"({"screens": {"s1": true}})", "screens.s1: expected an object"},
    {"ScreensList", R"({"screens": []})", "screens: expected an object"},
    {"LogoEntry", R"({"logoLayers": [{"data": "inside.png"}, 3]})",
     "logoLayers[1]: expected an object"},
    // Picture paths stay inside the composition's folder.
    {"ParentFolder", R"({"backgroundImageData": "../outside.png"})",
     "backgroundImageData: picture path leaves the composition's folder"},
    {"ParentAfterDescent", R"({"screens": {"s1": {"picture": "a/../../outside.png"}}})",
     "screens.s1.picture: picture path leaves the composition's folder"},
    {"Absolute", R"({"logoLayers": [{"data": "/etc/passwd"}]})",
     "logoLayers[0].data: expected a relative picture path"},
    {"Empty", R"({"backgroundImageData": ""})",
     "backgroundImageData: expected a relative picture path"},
    {"PathNumber", R"({"backgroundImageData": 3})", "backgroundImageData: expected a string"},
    // Numbers a render cannot draw are refused here rather than failing the render.
    {"ReflectionHeight", R"({"reflectionHeight": 153391690})",
     "reflectionHeight: expected a number from 0 to 100"},
    {"NegativeReflectionHeight", R"({"reflectionHeight": -1})",
     "reflectionHeight: expected a number from 0 to 100"},
    {"Blur", R"({"screens": {"s1": {"adjustments": {"blur": 1500}}}})",
     "screens.s1.adjustments.blur: expected a number from -1000 to 1000"},
    // The JSON parser itself refuses a number beyond a double's range.
    {"InfiniteRotation", R"({"rotation": 1e400})", "number out of range"},
    {"RenderSize", R"({"maxRenderSize": 0})", "maxRenderSize: expected a number from 1 to 100000"},
    {"Zoom", R"({"backgroundImageZoom": 0})",
     "backgroundImageZoom: expected a number from 0.01 to 100"},
    {"CropWidth", R"({"cropRect": {"width": -5}})",
     "cropRect.width: expected a number from 0 to 1000000"},
    {"FontSize", R"({"textLayers": [{"fontSize": 1e9}]})",
     "textLayers[0].fontSize: expected a number from 0 to 2000"},
    {"TextOpacity", R"({"textLayers": [{}, {"opacity": 2}]})",
     "textLayers[1].opacity: expected a number from 0 to 1"},
    {"LogoScale", R"({"logoLayers": [{"data": "inside.png", "scale": 1e6}]})",
     "logoLayers[0].scale: expected a number from 0 to 100"},
    {"Position", R"({"position": {"x": 1e300}})",
     "position.x: expected a number from -1000000 to 1000000"},
};

// The generator replaces numeric suffixes with the row names, so a failure report says which case
// broke.
INSTANTIATE_TEST_SUITE_P(Cases, CompositionFileFailure, ::testing::ValuesIn(kFailingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CompositionFile, OverlayCountsAreCapped) {
    // Builds a list of empty layers: "textLayers" with a count of 2 gives {"textLayers": [{},
    // {}]}. Empty objects are valid layers, so the count is the only thing that can be refused.
    const auto list = [](const char* key, std::size_t count) {
        std::string text = std::string(R"({")") + key + R"(": [)";
        for (std::size_t index = 0; index < count; ++index) {
            text += index == 0 ? "{}" : ", {}";
        }
        return text + "]}";
    };
    // Exactly 1000 is still accepted, which places the boundary between this call and the next.
    const auto most = decode(list("textLayers", 1000));
    ASSERT_TRUE(most.has_value()) << most.error().message;
    EXPECT_EQ(most->textLayers.size(), 1000u);

    const auto texts = decode(list("textLayers", 1001));
    ASSERT_FALSE(texts.has_value());
    EXPECT_EQ(texts.error().message, "textLayers: more than 1000 layers");
    // Logos have their own, lower cap of 100.
    const auto logos = decode(list("logoLayers", 101));
    ASSERT_FALSE(logos.has_value());
    EXPECT_EQ(logos.error().message, "logoLayers: more than 100 layers");
}

TEST_F(CompositionFile, PicturesMustBeReadableFilesInsideTheFolder) {
    testing::TempDir outside;
    const auto secret = outside.write("secret.png", std::string_view("\x89PNG secret"));
    // Both links lie inside the folder but lead out of it. Their paths contain no "..", so a check
    // of the text alone would accept them, and the links have to be resolved first.
    fs::create_symlink(secret, m_folder.path() / "link.png");
    fs::create_directory_symlink(outside.path(), m_folder.path() / "linked-folder");
    m_folder.write("pictures/inside.png", std::string_view("\x89PNG inside"));

    // A "." step and a subfolder are both allowed, because the resolved path stays inside.
    const auto inside = decode(R"({"backgroundImageData": "pictures/./inside.png"})");
    ASSERT_TRUE(inside.has_value()) << inside.error().message;
    EXPECT_EQ(bytesText(inside->backgroundImageData), "\x89PNG inside");

    // One path ends in a link and the other passes through a linked folder, so resolving only the
    // last component would miss the second.
    for (const char* path : {"link.png", "linked-folder/secret.png"}) {
        const auto read = decode(std::string(R"({"backgroundImageData": ")") + path + "\"}");
        ASSERT_FALSE(read.has_value()) << path;
        EXPECT_EQ(read.error().message,
                  "backgroundImageData: picture path leaves the composition's folder");
    }

    const auto missing = decode(R"({"backgroundImageData": "missing.png"})");
    ASSERT_FALSE(missing.has_value());
    // The message shows the resolved folder, and the temporary folder may itself be reached
    // through a link, so the expected text is built from the canonical path. The file name is
    // appended afterwards because canonical fails on a path that does not exist.
    EXPECT_EQ(missing.error().message,
              "backgroundImageData: cannot read " +
                  (fs::canonical(m_folder.path()) / "missing.png").string() +
                  ": No such file or directory");

    const auto folder = decode(R"({"backgroundImageData": "pictures"})");
    ASSERT_FALSE(folder.has_value());
    // Only the system's wording is searched for, which leaves the rest of the message open.
    EXPECT_NE(folder.error().message.find("Is a directory"), std::string::npos);
}

TEST_F(CompositionFile, UnreadableCompositionIsAFileError) {
    const auto read = readCompositionFile(m_folder.path() / "absent.json");
    ASSERT_FALSE(read.has_value());
    // The file domain, not the composition domain, lets callers tell a file that could not be
    // opened from one whose content is wrong.
    EXPECT_EQ(read.error().domain, kFileDomain);
    EXPECT_EQ(read.error().kind, ErrorKind::NotFound);
}

}  // namespace
}  // namespace corvisto
