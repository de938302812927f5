/*
 * Builds a predictable catalogue of numbered mockups as JSON and writes it to a test's folder
 * together with the images it refers to. The JSON and the list of image files take their addresses
 * from the same helper, so each image URL has a file on disk as long as both are built with the
 * same mockup count. The image files all have the same content.
 */
#include "common/TestCatalogue.h"

#include <nlohmann/json.hpp>

namespace corvisto::testing {
namespace {

using Json = nlohmann::ordered_json;

// Indexes count from 0 and ids from 1, so index 0 becomes "mockup-1".
std::string mockupId(int index) {
    return "mockup-" + std::to_string(index + 1);
}

// A relative address such as "images/mockup-1-mask.png", which writeTestCatalogue also uses as the
// path below the catalogue's folder.
std::string fileUrl(int index, const char* role) {
    return "images/" + mockupId(index) + "-" + role + ".png";
}

Json file(int index, const char* role) {
    return {{"name", mockupId(index) + "-" + role + ".png"}, {"url", fileUrl(index, role)}};
}

Json point(const char* id, double x, double y) {
    return {{"id", id}, {"x", x}, {"y", y}};
}

Json mockup(int index) {
    // The corners span 0.1 to 0.9 on both axes, with y growing from the tl and tr corners to bl
    // and br.
    Json screen = {{"id", "screen"},
                   {"layerType", "SCREENSHOT"},
                   {"zIndex", 1},
                   {"cornerPositions",
                    {{"id", "corners"},
                     {"tl", point("tl", 0.1, 0.1)},
                     {"tr", point("tr", 0.9, 0.1)},
                     {"br", point("br", 0.9, 0.9)},
                     {"bl", point("bl", 0.1, 0.9)}}}};
    Json record = {
        {"title", "Device " + std::to_string(index + 1)},
        {"source", "tests"},
        {"tags", {"portrait"}},
        {"layers",
         {{{"id", "frame"}, {"layerType", "FRAME"}, {"zIndex", 2}, {"file", file(index, "frame")}},
          screen,
          {{"id", "mask"}, {"layerType", "MASK"}, {"zIndex", 0}, {"file", file(index, "mask")}}}},
        {"thumbnail", file(index, "thumbnail")},
        {"category", "smartphone"},
        {"id", mockupId(index)},
        {"isTransparent", true},
        {"reflectionPosition", 0.0},
        {"colorVariations",
         {{{"color", "#FF0000"}, {"id", "red"}, {"file", file(index, "frame-red")}}}}};
    // Only the first record gets an author, so a catalogue of two or more mockups holds records
    // with and without that field.
    if (index == 0) {
        record["author"] = {{"id", "author"}, {"name", "Tester"}, {"url", "about/tester.html"}};
    }
    return record;
}

}  // namespace

const ByteVector& tinyPng() {
    static const ByteVector bytes{
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
        0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8,
        0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x60, 0x0c, 0x00, 0x47, 0xca, 0x07, 0xf9, 0x1a, 0xb6,
        0xf1, 0xa9, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return bytes;
}

std::string testCatalogueJson(int mockupCount) {
    // Starting with an explicit array makes a count of 0 come out as an empty list; a default Json
    // value would be written as null.
    Json mockups = Json::array();
    for (int index = 0; index < mockupCount; ++index) {
        mockups.push_back(mockup(index));
    }
    return Json{{"mockups", mockups}}.dump(2);
}

std::vector<std::string> testCatalogueFiles(int mockupCount) {
    std::vector<std::string> urls;
    for (int index = 0; index < mockupCount; ++index) {
        // These roles must match the ones passed to file() in mockup(). A role used only there
        // would leave a URL without a file. Two mockups give eight paths.
        for (const char* role : {"frame", "mask", "thumbnail", "frame-red"}) {
            urls.push_back(fileUrl(index, role));
        }
    }
    return urls;
}

std::filesystem::path writeTestCatalogue(const TempDir& folder, const std::string& subfolder,
                                         int mockupCount) {
    const std::filesystem::path base(subfolder);
    folder.write((base / "catalogue.json").string(), testCatalogueJson(mockupCount));
    for (const auto& url : testCatalogueFiles(mockupCount)) {
        folder.write((base / url).string(), tinyPng());
    }
    return folder.path() / base;
}

}  // namespace corvisto::testing
