/*
 * Checks how a catalogue text becomes the JSON that clients receive. fromText or load builds the
 * document, with the decoder's rules deciding what is accepted, and servedJson then rewrites
 * relative file URLs for a given public address. The tests edit a generated catalogue, serve it
 * and compare the parsed result, so that anything changed besides those URLs shows up.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "catalogue/MockupDecoder.h"
#include "common/TempDir.h"
#include "common/TestCatalogue.h"
#include "server/CatalogueDocument.h"

namespace corvisto {
namespace {

using Json = nlohmann::ordered_json;

// Uses EXPECT because a function that returns a value cannot use ASSERT. The error is read only on
// failure, since a streamed message is not evaluated when the check passes. A refused catalogue
// yields a null Json.
Json served(std::string_view catalogue, std::string_view publicUrl) {
    const auto document = CatalogueDocument::fromText(catalogue);
    EXPECT_TRUE(document) << document.error().message;
    return document ? Json::parse(document->servedJson(publicUrl)) : Json();
}

TEST(CatalogueDocument, ResolvesEveryRelativeFileUrlAgainstThePublicFolder) {
    const auto document = served(testing::testCatalogueJson(2), "https://cdn.example.com/c");
    const auto& first = document["mockups"][0];
    EXPECT_EQ(first["thumbnail"]["url"], "https://cdn.example.com/c/images/mockup-1-thumbnail.png");
    EXPECT_EQ(first["layers"][0]["file"]["url"],
              "https://cdn.example.com/c/images/mockup-1-frame.png");
    EXPECT_EQ(first["layers"][2]["file"]["url"],
              "https://cdn.example.com/c/images/mockup-1-mask.png");
    EXPECT_EQ(first["colorVariations"][0]["file"]["url"],
              "https://cdn.example.com/c/images/mockup-1-frame-red.png");
    EXPECT_EQ(document["mockups"][1]["thumbnail"]["url"],
              "https://cdn.example.com/c/images/mockup-2-thumbnail.png");
    // The author's web page is no File and is left alone.
    EXPECT_EQ(first["author"]["url"], "about/tester.html");
}

TEST(CatalogueDocument, KeepsAbsoluteUrlsUnknownKeysAndKeyOrder) {
    auto catalogue = Json::parse(testing::testCatalogueJson(1));
    catalogue["count"] = 1;
    catalogue["mockups"][0]["layers"][0]["file"]["url"] = "https://other.example.com/f.png";
    catalogue["mockups"][0]["layers"][0]["file"]["checksum"] = "abc";
    catalogue["mockups"][0]["layers"][1]["file"] = nullptr;
    catalogue["mockups"][0]["thumbnail"]["url"] = "/root-relative/t.png";
    catalogue["mockups"][0]["reflectionPosition"] = 0.1;

    const auto document = served(catalogue.dump(), "http://127.0.0.1:9/");
    const auto& mockup = document["mockups"][0];
    EXPECT_EQ(mockup["layers"][0]["file"]["url"], "https://other.example.com/f.png");
    EXPECT_EQ(mockup["layers"][0]["file"]["checksum"], "abc");
    EXPECT_TRUE(mockup["layers"][1]["file"].is_null());
    EXPECT_EQ(mockup["thumbnail"]["url"], "http://127.0.0.1:9/root-relative/t.png");
    // Comparing the dumped text catches a number that went through a narrower type and came back
    // as something like 0.10000000149.
    EXPECT_EQ(mockup["reflectionPosition"].dump(), "0.1");
    EXPECT_EQ(document["count"], 1);
    // ordered_json keeps keys in document order. The default json type sorts them, which would put
    // author ahead of title.
    std::vector<std::string> keys;
    for (const auto& item : mockup.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys.front(), "title");
    EXPECT_EQ(keys.back(), "author");
}

TEST(CatalogueDocument, ServedDocumentStillDecodes) {
    const auto document = CatalogueDocument::fromText(testing::testCatalogueJson(3));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->mockupCount(), 3u);
    const auto decoded = decodeMockupsResponse(document->servedJson("http://h:1"));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->mockups.size(), 3u);
}

TEST(CatalogueDocument, RefusesWhatTheDecoderRefusesWithItsOwnError) {
    auto missingZIndex = Json::parse(testing::testCatalogueJson(1));
    missingZIndex["mockups"][0]["layers"][0].erase("zIndex");
    // In turn: no mockups key, malformed JSON, a layer without its zIndex, and empty input.
    for (const std::string& text : {std::string("{}"), std::string("{\"mockups\": [}"),
                                    missingZIndex.dump(), std::string()}) {
        const auto document = CatalogueDocument::fromText(text);
        ASSERT_FALSE(document) << text;
        // Compares the whole error, so fromText has to pass the decoder's error on unchanged and
        // not wrap or reword it.
        EXPECT_EQ(document.error(), decodeMockupsResponse(text).error()) << text;
    }
}

TEST(CatalogueDocument, LoadReadsTheFileAndReportsAMissingOne) {
    testing::TempDir folder;
    testing::writeTestCatalogue(folder, "", 1);
    const auto loaded = CatalogueDocument::load(folder.path() / "catalogue.json");
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded->mockupCount(), 1u);

    const auto missing = CatalogueDocument::load(folder.path() / "absent.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "cannot read " + (folder.path() / "absent.json").string());
}

}  // namespace
}  // namespace corvisto
