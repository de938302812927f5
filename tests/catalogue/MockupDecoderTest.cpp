// The strict catalogue decoder: what decodes, what fails, and how a failure names its place.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/MockupDecoder.h"

namespace corvisto {
namespace {

using nlohmann::json;

// A catalogue of two complete mockups; cases below change one place of it.
json validCatalogue() {
    // One point serves as all four corners. It is copied into each place, so a case that changes
    // one corner leaves the other three intact.
    const json corner = {{"id", "c"}, {"x", 0.1}, {"y", 0.2}};
    // In nlohmann's brace syntax a list whose elements are all pairs starting with a string
    // becomes an object, and any other list becomes an array. So "tags" is an array of two
    // strings, while the extra pair of braces around the single colour variation makes an array
    // that holds one object.
    const json mockup = {
        {"title", "Phone"},
        {"source", "studio"},
        {"tags", {"iphone-14", "portrait"}},
        {"layers",
         {{{"id", "frame"},
           {"layerType", "FRAME"},
           {"zIndex", 2},
           {"file", {{"name", "frame.png"}, {"url", "https://x/frame.png"}}}},
          {{"id", "screen"},
           {"layerType", "SCREENSHOT"},
           {"zIndex", 3},
           {"cornerPositions",
            {{"id", "cp"}, {"tl", corner}, {"tr", corner}, {"br", corner}, {"bl", corner}}}}}},
        {"thumbnail", {{"name", "thumb.png"}, {"url", "https://x/thumb.png"}}},
        {"author", {{"id", "a1"}, {"name", "Ann"}, {"url", "https://ann.example"}}},
        {"category", "smartphone"},
        {"id", "m1"},
        {"isTransparent", true},
        {"reflectionPosition", 1234.5},
        {"colorVariations",
         {{{"color", "#FF0000"},
           {"file", {{"name", "red.png"}, {"url", "https://x/red.png"}}},
           {"id", "v1"}}}}};
    // The second mockup is a full copy that differs by id only. Cases can therefore break index 1
    // and check that the message says mockups[1], and the order of decoding shows in the ids.
    json second = mockup;
    second["id"] = "m2";
    return {{"mockups", {mockup, second}}};
}

// Takes a JSON pointer such as "/mockups/0/title". An empty text means the whole document, and a
// non-empty text that doesn't start with a slash makes the constructor throw.
json::json_pointer at(const std::string& pointer) {
    return json::json_pointer(pointer);
}

// Goes to the parent and erases the last part of the pointer as a key: "/mockups/1/title" erases
// "title" from "/mockups/1". The last part has to name an object member, because erasing an array
// element by a string key throws. It must also exist, since erasing an absent key leaves the
// document unchanged.
void erase(json& document, const std::string& pointer) {
    const auto place = at(pointer);
    document.at(place.parent_pointer()).erase(place.back());
}

// Goes through text so that the decoder's own parsing is tested too. The number kind survives the
// trip, as 3.0 is written as "3.0" and not "3", which the whole-double case depends on. Texts that
// are not valid JSON can't be made this way, so the syntax tests call decodeMockupsResponse
// directly.
Result<MockupsResponse> decode(const json& document) {
    return decodeMockupsResponse(document.dump());
}

// Compares the first mockup field by field and the second by id, which is enough to show that the
// list order is kept.
TEST(MockupDecoder, DecodesEveryFieldInOrder) {
    const auto decoded = decode(validCatalogue());
    // An ASSERT, because the lines below dereference the result and index into its lists; going on
    // without a value would be undefined behaviour.
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    ASSERT_EQ(decoded->mockups.size(), 2u);
    const Mockup& mockup = decoded->mockups[0];
    EXPECT_EQ(mockup.title, "Phone");
    EXPECT_EQ(mockup.source, "studio");
    EXPECT_EQ(mockup.tags, (std::vector<std::string>{"iphone-14", "portrait"}));
    EXPECT_EQ(mockup.thumbnail, (File{"thumb.png", "https://x/thumb.png"}));
    EXPECT_EQ(mockup.author, (Author{"a1", "Ann", "https://ann.example"}));
    EXPECT_EQ(mockup.category, "smartphone");
    EXPECT_EQ(mockup.id, "m1");
    EXPECT_TRUE(mockup.isTransparent);
    EXPECT_EQ(mockup.reflectionPosition, 1234.5);
    ASSERT_EQ(mockup.colorVariations.size(), 1u);
    EXPECT_EQ(mockup.colorVariations[0].color, "#FF0000");
    EXPECT_EQ(mockup.colorVariations[0].file.url, "https://x/red.png");
    EXPECT_EQ(mockup.colorVariations[0].id, "v1");

    ASSERT_EQ(mockup.layers.size(), 2u);
    const Layer& frame = *mockup.layers[0];
    EXPECT_EQ(frame.id, "frame");
    EXPECT_EQ(frame.layerType, "FRAME");
    EXPECT_EQ(frame.zIndex, 2);
    EXPECT_EQ(frame.file, (File{"frame.png", "https://x/frame.png"}));
    // The frame has no "cornerPositions" key and the screen below has no "file" key, so each layer
    // shows one optional field filled and the other empty.
    EXPECT_FALSE(frame.cornerPositions.has_value());
    const Layer& screen = *mockup.layers[1];
    EXPECT_EQ(screen.zIndex, 3);
    EXPECT_FALSE(screen.file.has_value());
    ASSERT_TRUE(screen.cornerPositions.has_value());
    EXPECT_EQ(screen.cornerPositions->id, "cp");
    // Comparing doubles from the text works here because nlohmann writes them with enough digits
    // to read back the same value.
    EXPECT_EQ(screen.cornerPositions->br, (Point{"c", 0.1, 0.2}));

    EXPECT_EQ(decoded->mockups[1].id, "m2");
}

// An empty list is valid, unlike a missing or null "mockups", which the failing cases below cover.
TEST(MockupDecoder, EmptyCatalogueIsASuccess) {
    const auto decoded = decodeMockupsResponse(R"({"mockups": []})");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->mockups.empty());
}

// A change to the valid catalogue: remove the key, or set it to a value (null included).
struct Change {
    // JSON pointer from the document root; an empty one replaces the whole document, as the
    // RootIsArray case does.
    std::string pointer;
    std::optional<json> value;  // nothing = remove the key
};

// An empty optional and an optional holding JSON null are different here. In the tables {} leaves
// the optional empty and removes the key, while nullptr becomes a JSON null that is written to the
// place.
void apply(json& document, const Change& change) {
    if (change.value) {
        // operator[] creates a last key that isn't there yet, which the unknown-key cases need for
        // "/count" and "opacity"; at() would throw instead.
        document[at(change.pointer)] = *change.value;
    } else {
        erase(document, change.pointer);
    }
}

// One change and the complete message it must give, so a change in the wording or in the path
// format has to be made in these rows too.
struct FailingCase {
    const char* name;
    Change change;
    const char* message;
};

class MockupDecoderFailure : public ::testing::TestWithParam<FailingCase> {};

// Each case breaks a single place and leaves the other mockup valid, so a decoder that skipped bad
// entries and returned the rest would fail here. Domain and code are the same for every cause;
// only the message tells them apart.
TEST_P(MockupDecoderFailure, FailsTheWholeDocumentNamingThePlace) {
    json document = validCatalogue();
    apply(document, GetParam().change);
    const auto decoded = decode(document);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().domain, kCorvistoDomain);
    EXPECT_EQ(decoded.error().code, 45);
    EXPECT_EQ(decoded.error().message, GetParam().message);
}

// A missing key is reported at the object that lacks it, a bad value at the value's own path.
// Removing "/mockups/1/title" gives "mockups[1]: missing key" with the key's name, while setting
// "/mockups/0/title" to null gives "mockups[0].title: expected a string". Array indexes count from
// 0 in both the pointer and the message.
const FailingCase kFailingCases[] = {
    // Missing or null required fields, at several depths.
    {"MissingMockups", {"/mockups", {}}, R"(document: missing key "mockups")"},
    {"NullMockups", {"/mockups", nullptr}, "mockups: expected an array"},
    {"MissingTitle", {"/mockups/1/title", {}}, R"(mockups[1]: missing key "title")"},
    {"NullTitle", {"/mockups/0/title", nullptr}, "mockups[0].title: expected a string"},
    {"MissingColorVariations",
     {"/mockups/0/colorVariations", {}},
     R"(mockups[0]: missing key "colorVariations")"},
    {"NullThumbnail",
     {"/mockups/0/thumbnail", nullptr},
     "mockups[0].thumbnail: expected an object"},
    {"MissingZIndex",
     {"/mockups/1/layers/0/zIndex", {}},
     R"(mockups[1].layers[0]: missing key "zIndex")"},
    {"MissingCorner",
     {"/mockups/0/layers/1/cornerPositions/bl", {}},
     R"(mockups[0].layers[1].cornerPositions: missing key "bl")"},
    {"NullPointId",
     {"/mockups/0/layers/1/cornerPositions/tr/id", nullptr},
     "mockups[0].layers[1].cornerPositions.tr.id: expected a string"},
    {"MissingFileUrlOfLayer",
     {"/mockups/0/layers/0/file/url", {}},
     R"(mockups[0].layers[0].file: missing key "url")"},
    {"MissingAuthorName",
     {"/mockups/0/author/name", {}},
     R"(mockups[0].author: missing key "name")"},
    {"NullVariationFile",
     {"/mockups/0/colorVariations/0/file", nullptr},
     "mockups[0].colorVariations[0].file: expected an object"},
    // Values of the wrong JSON type.
    {"RootIsArray", {"", json::array()}, "document: expected an object"},
    {"MockupIsNumber", {"/mockups/1", 7}, "mockups[1]: expected an object"},
    {"FlagAsNumber",
     {"/mockups/0/isTransparent", 1},
     "mockups[0].isTransparent: expected true or false"},
    {"FlagAsText",
     {"/mockups/0/isTransparent", "true"},
     "mockups[0].isTransparent: expected true or false"},
    {"TagsAsText", {"/mockups/0/tags", "iphone-14"}, "mockups[0].tags: expected an array"},
    {"TagAsNumber", {"/mockups/0/tags/1", 5}, "mockups[0].tags[1]: expected a string"},
    {"LayersAsObject",
     {"/mockups/0/layers", json::object()},
     "mockups[0].layers: expected an array"},
    {"AuthorAsText", {"/mockups/0/author", "Ann"}, "mockups[0].author: expected an object"},
    {"AuthorUrlAsNumber", {"/mockups/0/author/url", 3}, "mockups[0].author.url: expected a string"},
    {"CornersAsArray",
     {"/mockups/0/layers/1/cornerPositions", json::array()},
     "mockups[0].layers[1].cornerPositions: expected an object"},
    {"DoubleAsText",
     {"/mockups/0/layers/1/cornerPositions/br/x", "0.5"},
     "mockups[0].layers[1].cornerPositions.br.x: expected a number"},
    {"DoubleAsFlag",
     {"/mockups/0/reflectionPosition", true},
     "mockups[0].reflectionPosition: expected a number"},
    // Integers are JSON integers that fit 64 signed bits.
    {"ZIndexFraction",
     {"/mockups/1/layers/0/zIndex", 1.5},
     "mockups[1].layers[0].zIndex: expected an integer"},
    {"ZIndexWholeDouble",
     {"/mockups/1/layers/0/zIndex", 3.0},
     "mockups[1].layers[0].zIndex: expected an integer"},
    {"ZIndexText",
     {"/mockups/1/layers/0/zIndex", "3"},
     "mockups[1].layers[0].zIndex: expected an integer"},
    {"ZIndexBeyondInt64",
     {"/mockups/1/layers/0/zIndex", 9223372036854775808ULL},
     "mockups[1].layers[0].zIndex: integer out of range"},
};

// Names each test after its case instead of its index. GoogleTest accepts only ASCII letters,
// digits and underscores here and needs the names to be unique within the suite, so new rows must
// keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, MockupDecoderFailure, ::testing::ValuesIn(kFailingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Changes that still decode, with a check of what came out.
struct PassingCase {
    const char* name;
    Change change;
    // Receives the first mockup only, so a change in this table has to touch index 0 or the top
    // level for its effect to be seen.
    std::function<void(const Mockup&)> check;
};

class MockupDecoderSuccess : public ::testing::TestWithParam<PassingCase> {};

// The decoded result stays alive in this function while the check runs, so the check may use the
// reference it gets but must not keep it.
TEST_P(MockupDecoderSuccess, Decodes) {
    json document = validCatalogue();
    apply(document, GetParam().change);
    const auto decoded = decode(document);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    GetParam().check(decoded->mockups.at(0));
}

// For the optional fields, a missing key and a null both decode to an empty optional. Unknown keys
// are ignored at the levels tried here, and an unknown layer type is kept as its text. The largest
// zIndex is 2^63 - 1; the failing table holds the next integer, 2^63, so the two rows pin both
// sides of the limit.
const PassingCase kPassingCases[] = {
    {"MissingAuthor",
     {"/mockups/0/author", {}},
     [](const Mockup& m) { EXPECT_FALSE(m.author.has_value()); }},
    {"NullAuthor",
     {"/mockups/0/author", nullptr},
     [](const Mockup& m) { EXPECT_FALSE(m.author.has_value()); }},
    {"NullAuthorUrl",
     {"/mockups/0/author/url", nullptr},
     [](const Mockup& m) {
         // A null url empties that field alone; the author around it is kept.
         EXPECT_EQ(m.author, (Author{"a1", "Ann", std::nullopt}));
     }},
    {"LayerWithoutFile",
     {"/mockups/0/layers/0/file", {}},
     [](const Mockup& m) { EXPECT_FALSE(m.layers[0]->file.has_value()); }},
    {"NullCornerPositions",
     {"/mockups/0/layers/1/cornerPositions", nullptr},
     [](const Mockup& m) { EXPECT_FALSE(m.layers[1]->cornerPositions.has_value()); }},
    {"UnknownKeyAtTop", {"/count", 2}, [](const Mockup& m) { EXPECT_EQ(m.id, "m1"); }},
    {"UnknownKeyInLayer",
     {"/mockups/0/layers/1/opacity", {{"nested", true}}},
     [](const Mockup& m) { EXPECT_EQ(m.layers[1]->id, "screen"); }},
    {"UnknownLayerType",
     {"/mockups/0/layers/1/layerType", "HOLOGRAM"},
     [](const Mockup& m) { EXPECT_EQ(m.layers[1]->layerType, "HOLOGRAM"); }},
    {"NegativeZIndex",
     {"/mockups/0/layers/0/zIndex", -3},
     [](const Mockup& m) { EXPECT_EQ(m.layers[0]->zIndex, -3); }},
    {"LargestZIndex",
     {"/mockups/0/layers/0/zIndex", 9223372036854775807ULL},
     [](const Mockup& m) { EXPECT_EQ(m.layers[0]->zIndex, 9223372036854775807LL); }},
    {"IntegerAsDouble",
     {"/mockups/0/reflectionPosition", 120},
     [](const Mockup& m) { EXPECT_EQ(m.reflectionPosition, 120.0); }},
    {"EmptyColorVariations",
     {"/mockups/0/colorVariations", json::array()},
     [](const Mockup& m) { EXPECT_TRUE(m.colorVariations.empty()); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, MockupDecoderSuccess, ::testing::ValuesIn(kPassingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Offsets count bytes from 0. In the second text the opening brace, the quoted key, the colon and
// the space fill bytes 0 to 11, so the stray x is byte 12. Input that ends too early is reported
// at its length, 13 for the third text and 0 for the empty one. Text after a complete document is
// an error as well, and so is a byte that isn't valid UTF-8. A number too large for a double has a
// message without an offset.
TEST(MockupDecoder, SyntaxErrorsGiveTheByteOffset) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c :
         {Case{"", "syntax error at byte 0"}, Case{R"({"mockups": x})", "syntax error at byte 12"},
          Case{R"({"mockups": [)", "syntax error at byte 13"},
          Case{R"({"mockups": []}])", "syntax error at byte 15"},
          Case{"{\"mockups\": [\"\xff\"]}", "syntax error at byte 14"},
          Case{R"({"mockups": [1e999]})", "number out of range"}}) {
        const auto decoded = decodeMockupsResponse(c.text);
        ASSERT_FALSE(decoded.has_value()) << c.text;
        EXPECT_EQ(decoded.error().domain, kCorvistoDomain);
        EXPECT_EQ(decoded.error().code, 45);
        EXPECT_EQ(decoded.error().message, c.message) << c.text;
    }
}

// The brackets balance, so the text is valid JSON and the expected error is about the type of
// mockups[0], not about syntax. Code that recursed once per level, in parsing or in freeing the
// result, could run out of stack at 200000 levels.
TEST(MockupDecoder, DeepNestingFailsWithoutExhaustingTheStack) {
    // Built by hand because json::dump recurses for each level and could itself overflow the
    // stack.
    const std::string text =
        "{\"mockups\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    const auto decoded = decodeMockupsResponse(text);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().message, "mockups[0]: expected an object");
}

}  // namespace
}  // namespace corvisto
