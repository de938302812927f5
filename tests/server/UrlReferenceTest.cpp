/*
 * Checks the splitting, joining and resolving of URL references, and two helpers for the address
 * under which a catalogue is published. A table runs through one parameterised test that resolves
 * each reference against the same base. The other tests cover parsing and writing back, the making
 * of a folder URL that relative references can be resolved against, and the test for an absolute
 * http or https URL.
 */
#include <gtest/gtest.h>

#include "server/UrlReference.h"

namespace corvisto {
namespace {

struct Resolution {
    const char* reference;
    const char* expected;
};

// The reference examples of RFC 3986, section 5.4, against its base URL.
class ResolveUrlReference : public ::testing::TestWithParam<Resolution> {};

// Resolving drops the base path's last segment, "d;p", before the reference is joined on. "../g"
// thus becomes /b/c/../g and then /b/g.
TEST_P(ResolveUrlReference, MatchesTheStandardExamples) {
    EXPECT_EQ(resolveUrlReference("http://a/b/c/d;p?q", GetParam().reference), GetParam().expected);
}

// Surplus ".." segments stop at the top, so "../../../g" gives /g. An empty reference and "#s"
// keep the base's query, while "?y" replaces it. Dots inside a query are plain text. "http:g"
// stays as it is, although its scheme equals the base's.
INSTANTIATE_TEST_SUITE_P(
    Rfc3986, ResolveUrlReference,
    ::testing::Values(
        Resolution{"g:h", "g:h"}, Resolution{"g", "http://a/b/c/g"},
        Resolution{"./g", "http://a/b/c/g"}, Resolution{"g/", "http://a/b/c/g/"},
        Resolution{"/g", "http://a/g"}, Resolution{"//g", "http://g"},
        Resolution{"?y", "http://a/b/c/d;p?y"}, Resolution{"g?y", "http://a/b/c/g?y"},
        Resolution{"#s", "http://a/b/c/d;p?q#s"}, Resolution{"g#s", "http://a/b/c/g#s"},
        Resolution{"g?y#s", "http://a/b/c/g?y#s"}, Resolution{";x", "http://a/b/c/;x"},
        Resolution{"", "http://a/b/c/d;p?q"}, Resolution{".", "http://a/b/c/"},
        Resolution{"./", "http://a/b/c/"}, Resolution{"..", "http://a/b/"},
        Resolution{"../", "http://a/b/"}, Resolution{"../g", "http://a/b/g"},
        Resolution{"../..", "http://a/"}, Resolution{"../../g", "http://a/g"},
        Resolution{"../../../g", "http://a/g"}, Resolution{"../../../../g", "http://a/g"},
        Resolution{"/./g", "http://a/g"}, Resolution{"/../g", "http://a/g"},
        Resolution{"g.", "http://a/b/c/g."}, Resolution{"..g", "http://a/b/c/..g"},
        Resolution{"./../g", "http://a/b/g"}, Resolution{"g/./h", "http://a/b/c/g/h"},
        Resolution{"g/../h", "http://a/b/c/h"}, Resolution{"g;x=1/../y", "http://a/b/c/y"},
        Resolution{"g?y/./x", "http://a/b/c/g?y/./x"}, Resolution{"http:g", "http:g"}));

TEST(UrlReference, ParseAndToStringRoundTripKeepingEmptyComponents) {
    for (const char* text :
         {"http://h:8/p/q?x=1#f", "http://h/?", "http://h/#", "//h", "a/b", ""}) {
        EXPECT_EQ(UrlReference::parse(text).toString(), text);
    }
    const auto parts = UrlReference::parse("https://user@h:8/p?q#f");
    EXPECT_EQ(parts.scheme, "https");
    EXPECT_EQ(parts.authority, "user@h:8");
    EXPECT_EQ(parts.path, "/p");
    EXPECT_EQ(parts.query, "q");
    EXPECT_EQ(parts.fragment, "f");
    // A colon after a slash is part of the path, not a scheme.
    EXPECT_FALSE(UrlReference::parse("images/a:b.png").scheme);
}

TEST(UrlReference, FolderUrlEndsInSlashWithoutQueryOrFragment) {
    EXPECT_EQ(folderUrl("http://127.0.0.1:8080"), "http://127.0.0.1:8080/");
    EXPECT_EQ(folderUrl("https://cdn.example.com/catalogue"), "https://cdn.example.com/catalogue/");
    EXPECT_EQ(folderUrl("https://cdn.example.com/c/?v=2#x"), "https://cdn.example.com/c/");
    // The added slash matters here: resolved against ".../c" without it, "images/a.png" would
    // replace "c" instead of going below it.
    EXPECT_EQ(resolveUrlReference(folderUrl("https://cdn.example.com/c"), "images/a.png"),
              "https://cdn.example.com/c/images/a.png");
}

TEST(UrlReference, AbsoluteHttpUrls) {
    for (const char* good : {"http://127.0.0.1:8080", "HTTPS://cdn.example.com/c/",
                             "http://[::1]:80", "http://user@host/"}) {
        EXPECT_TRUE(isAbsoluteHttpUrl(good)) << good;
    }
    // A host is required, not just some authority: ":8080" has only a port and "user@" only user
    // information, while "http:/host" has no authority at all.
    for (const char* bad : {"", "cdn.example.com", "/catalogue", "ftp://host/", "http:/host",
                            "http://", "http://:8080", "http://user@", "file:///etc"}) {
        EXPECT_FALSE(isAbsoluteHttpUrl(bad)) << bad;
    }
}

}  // namespace
}  // namespace corvisto
