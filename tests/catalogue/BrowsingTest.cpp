// Browsing rules: category tables, filtering by category, sub-category, favourites and search,
// favourite toggling, review counts and colour swatches.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/Browsing.h"

namespace corvisto {
namespace {

// Input for makeMockup, filled in by position. The last two fields have defaults, so most entries
// leave them out, but a transparent mockup must also give its screen count first, as in 1, true.
struct MockupSpec {
    std::string id;
    std::string title;
    std::string category;
    std::vector<std::string> tags;
    int screens = 1;
    bool transparent = false;
};

// Builds one frame layer at the bottom and the screenshot layers above it: two screens give
// screen0 at zIndex 1 and screen1 at 2. Because of the frame even a one-screen mockup has two
// layers, so a filter that counted all layers instead of the SCREENSHOT ones would be caught.
Mockup makeMockup(const MockupSpec& spec) {
    Mockup mockup;
    mockup.id = spec.id;
    mockup.title = spec.title;
    mockup.category = spec.category;
    mockup.tags = spec.tags;
    mockup.isTransparent = spec.transparent;
    mockup.layers.push_back(std::make_shared<const Layer>(Layer{
        .id = "frame", .layerType = "FRAME", .zIndex = 0, .cornerPositions = {}, .file = {}}));
    for (int i = 0; i < spec.screens; ++i) {
        mockup.layers.push_back(
            std::make_shared<const Layer>(Layer{.id = "screen" + std::to_string(i),
                                                .layerType = "SCREENSHOT",
                                                .zIndex = i + 1,
                                                .cornerPositions = {},
                                                .file = {}}));
    }
    return mockup;
}

// A small catalogue with one mockup for each rule the filter knows.
std::vector<Mockup> catalogue() {
    // The order matters, as the expected lists below follow it. The last entry differs from the
    // phones by the case of its category, and the desk scene carries tags that name device kinds.
    return {
        makeMockup({"p14", "iPhone 14 Pro", "smartphone", {"iphone-14", "professional"}}),
        makeMockup({"p13", "iPhone 13 Clay", "smartphone", {"iphone-13"}, 1, true}),
        makeMockup({"pDuo", "Two iPhones", "smartphone", {"iphone-13"}, 2}),
        makeMockup({"padPro", "iPad Pro 12.9", "ipad", {"ipad-pro", "landscape"}}),
        makeMockup({"padMini", "iPad Mini", "ipad", {"ipad-mini", "portrait"}, 1, true}),
        makeMockup({"air", "Macbook Air", "mac", {"macbook-air"}}),
        makeMockup({"ultra", "Watch Ultra", "watch", {"watch-ultra"}}),
        makeMockup({"scene", "Desk Scene", "multiple-devices", {"iphone", "mac"}, 2}),
        makeMockup({"upper", "Phone", "SMARTPHONE", {"iphone-14"}}),
    };
}

// Reduces mockups to their ids in order, so one comparison checks both the choice and the
// sequence.
std::vector<std::string> ids(const std::vector<Mockup>& mockups) {
    std::vector<std::string> out;
    for (const Mockup& mockup : mockups) {
        out.push_back(mockup.id);
    }
    return out;
}

// The title is arbitrary on purpose: a filter that looked at it instead of the id would find
// nothing.
std::optional<Tag> tag(const std::string& id) {
    return Tag{"any title", id};
}

TEST(CategoryTable, SegmentsMapToCategoriesAndSymbolsInOrder) {
    const auto segments = categorySegments();
    // The loop below indexes the expected list by segment, so a longer table has to stop the test
    // here before it reads past the end.
    ASSERT_EQ(segments.size(), 6u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"smartphone", "iphone"},
        {"ipad", "ipad.landscape"},
        {"mac", "laptopcomputer"},
        {"watch", "applewatch"},
        {"multiple-devices", "laptopcomputer.and.iphone"},
        {"favorites", "star"}};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Segment values start at 1, so the entry at index 0 has value 1 and the last has 6.
        EXPECT_EQ(segments[i].value, static_cast<int>(i) + 1);
        EXPECT_EQ(segments[i].categoryId, expected[i].first);
        EXPECT_EQ(segments[i].symbol, expected[i].second);
        EXPECT_EQ(categoryForSegment(segments[i].value), expected[i].first);
    }
    // Values just outside 1 to 6 give no category; they are not moved to the nearest one.
    for (int outside : {0, 7, -1}) {
        EXPECT_EQ(categoryForSegment(outside), std::nullopt) << outside;
    }
}

TEST(CategoryTable, SubCategoriesPerCategory) {
    struct Case {
        std::string category;
        std::vector<std::string> ids;
    };
    // The order of the chips is checked too. Category names are compared with their case, so
    // Smartphone gives an empty list just like an unknown name, and favorites has no
    // sub-categories at all.
    const std::vector<Case> cases = {
        {"smartphone",
         {"iphone-14", "iphone-13", "iphone-12", "iphone-11", "iphone-x", "iphone-8",
          "professional", "generic", "transparent", "multiple-screens"}},
        {"ipad", {"ipad-pro", "ipad-mini", "transparent", "portrait", "landscape"}},
        {"mac", {"macbook-air", "macbook-pro", "imac", "transparent"}},
        {"watch", {"watch-ultra", "transparent"}},
        {"multiple-devices", {"iphone", "ipad", "mac", "transparent"}},
        {"favorites", {}},
        {"Smartphone", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const Tag& t : subCategoriesOf(c.category)) {
            got.push_back(t.id);
        }
        EXPECT_EQ(got, c.ids) << c.category;
    }
    // Tags compare by id alone, so titles need checks of their own. The index is reliable because
    // the loop above has fixed the order: position 5 is iphone-8, whose title covers two models.
    EXPECT_EQ(subCategoriesOf("smartphone")[5].title, "iPhone 8/SE");
    EXPECT_EQ(subCategoriesOf("mac")[2].title, "iMac");
    EXPECT_EQ(subCategoriesOf("smartphone")[9].title, "Multiple screens");
}

TEST(CategoryTable, MyFramesFollowsTheUsersOwnMockupsOfTheCategory) {
    // Only the iPad mockup carries the my-frames tag, so the extra chip must appear for that
    // category and stay away from smartphone, which has a mockup without it.
    const std::vector<Mockup> mockups{
        makeMockup({"a", "A", "ipad", {"my-frames"}}),
        makeMockup({"b", "B", "smartphone", {"iphone-14"}}),
    };
    const auto ipad = subCategoriesOf("ipad", mockups);
    ASSERT_EQ(ipad.size(), subCategoriesOf("ipad").size() + 1);
    // This equality says nothing about the title, because tags are equal by id; hence the separate
    // title check on the next line.
    EXPECT_EQ(ipad.back(), (Tag{"My frames", "my-frames"}));
    EXPECT_EQ(ipad.back().title, "My frames");
    EXPECT_EQ(subCategoriesOf("smartphone", mockups).size(), subCategoriesOf("smartphone").size());
    EXPECT_TRUE(subCategoriesOf("favorites", mockups).empty()) << "favourites have no chips";
}

TEST(TagIdentity, EqualByIdAndHashedById) {
    const Tag a{"iPhone 14", "iphone-14"};
    const Tag b{"Other title", "iphone-14"};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, (Tag{"iPhone 14", "iphone-13"}));
    // An unordered set requires equal keys to have equal hashes. If the title went into the hash,
    // the set below could keep both tags.
    EXPECT_EQ(std::hash<Tag>{}(a), std::hash<Tag>{}(b));
    const std::unordered_set<Tag> set{a, b};
    EXPECT_EQ(set.size(), 1u);
}

TEST(FilterMockups, CategoryAndSubCategoryRules) {
    struct Case {
        std::string name;
        BrowsingFilter filter;
        std::vector<std::string> expected;
    };
    // A filter lists category, sub-category, favourites and search in that order. Two
    // sub-categories do not look at tags: transparent reads the mockup's flag, and
    // multiple-screens needs two screenshot layers. Favourites ultra, p14 and missing give p14 and
    // then ultra: catalogue order wins, and an id without a mockup is passed over. In any other
    // category the favourites have no effect.
    const std::vector<Case> cases = {
        {"whole category, exact case", {"smartphone", {}, {}, ""}, {"p14", "p13", "pDuo"}},
        {"category compared case-sensitively", {"SMARTPHONE", {}, {}, ""}, {"upper"}},
        {"tag", {"smartphone", tag("iphone-13"), {}, ""}, {"p13", "pDuo"}},
        {"tag of another category", {"ipad", tag("iphone-13"), {}, ""}, {}},
        {"transparent", {"smartphone", tag("transparent"), {}, ""}, {"p13"}},
        {"transparent in ipad", {"ipad", tag("transparent"), {}, ""}, {"padMini"}},
        {"multiple screens needs two screenshot layers",
         {"smartphone", tag("multiple-screens"), {}, ""},
         {"pDuo"}},
        {"multiple-devices by tag", {"multiple-devices", tag("mac"), {}, ""}, {"scene"}},
        {"unknown category", {"tv", {}, {}, ""}, {}},
        {"favorites keep catalogue order and ignore the sub-category",
         {"favorites", tag("iphone-13"), {"ultra", "p14", "missing"}, ""},
         {"p14", "ultra"}},
        {"no favourites", {"favorites", {}, {}, ""}, {}},
        {"favourites read only in favorites", {"watch", {}, {"p14"}, ""}, {"ultra"}},
    };
    const auto mockups = catalogue();
    for (const Case& c : cases) {
        EXPECT_EQ(ids(filterMockups(mockups, c.filter)), c.expected) << c.name;
    }
}

TEST(FilterMockups, SearchIsTrimmedAndIgnoresCase) {
    struct Case {
        std::string category;
        std::string search;
        std::vector<std::string> expected;
    };
    // Only the ends are trimmed, including the no-break space U+00A0 and the wide space U+3000,
    // and a search of nothing but spaces keeps the whole category. Inner spaces count: "pad pro"
    // is found inside "iPad Pro 12.9", while "padpro" is not. Likewise "iphone 1" misses "Two
    // iPhones".
    const std::vector<Case> cases = {
        {"ipad", "PRO", {"padPro"}},
        {"ipad", "  pro\n", {"padPro"}},
        {"ipad", "   ", {"padPro", "padMini"}},
        {"ipad", "\t\r\n", {"padPro", "padMini"}},
        {"ipad", "\u00a0mini\u3000", {"padMini"}},
        {"ipad", "pad pro", {"padPro"}},
        {"ipad", "padpro", {}},
        {"ipad", "12.9", {"padPro"}},
        {"smartphone", "iphone 1", {"p14", "p13"}},
        {"favorites", "PRO", {"p14"}},
    };
    const auto mockups = catalogue();
    for (const Case& c : cases) {
        BrowsingFilter filter{c.category, {}, {"p14", "padPro", "air"}, c.search};
        if (c.category == "favorites") {
            // The iPad Pro is left out here because its title also contains "pro". With p14 and
            // air as favourites, the search has one to keep and one to drop.
            filter.favorites = {"p14", "air"};
        }
        EXPECT_EQ(ids(filterMockups(mockups, filter)), c.expected) << '"' << c.search << '"';
    }
}

TEST(TextRules, Trim) {
    EXPECT_EQ(trimWhitespace(" \t a b \n"), "a b");
    // Unicode's line and paragraph separators count as whitespace too, although each takes three
    // bytes in UTF-8.
    EXPECT_EQ(trimWhitespace("\u2028x\u2029"), "x");
    EXPECT_EQ(trimWhitespace("\u0085\u00a0"), "");
    EXPECT_EQ(trimWhitespace(""), "");
    // A byte that is not valid UTF-8 is kept as it is, and the space after it is still removed.
    EXPECT_EQ(trimWhitespace("\xff "), "\xff");
}

TEST(TextRules, SearchFoldsCaseAcrossScripts) {
    struct Case {
        std::string title;
        std::string search;
    };
    // Lower-casing letter by letter would not be enough for these pairs: the sharp s folds to ss,
    // so "Straße" matches "STRASSE", the single fi ligature becomes two letters, and full-width
    // letters match plain ones.
    const std::vector<Case> matching = {
        {"iPad PRO", "ipad pro"},
        {"\u00c9CRAN \u0152UVRE", "\u00e9cran \u0153uvre"},
        {"\u0394\u0399\u0391 \u0416", "\u03b4\u03b9\u03b1 \u0436"},
        {"\u0178", "\u00ff"},
        {"Stra\u00dfe", "STRASSE"},
        {"\u1e9e", "\u00df"},
        {"\u0531\u0532", "\u0561\u0562"},
        {"\uff30\uff32\uff2f", "pro"},
        {"\ufb01le", "FILE"},
    };
    for (const Case& c : matching) {
        // Title and search must both be folded before the substring search; folding just one would
        // leave them in different forms.
        EXPECT_NE(foldedForSearch(c.title).find(foldedForSearch(c.search)), std::string::npos)
            << c.title << " / " << c.search;
    }
    // The multiplication sign sits among the Latin-1 capitals but has no case. Adding 32, as for
    // its neighbours, would turn it into the division sign.
    EXPECT_EQ(foldedForSearch("\u00d7"), "\u00d7");
    // The byte C3 starts a two-byte character that never ends here. Folding puts the replacement
    // character in its place, whereas trimming leaves broken bytes alone.
    EXPECT_EQ(foldedForSearch("a\xc3"), "a\ufffd");
}

TEST(Favorites, ToggleAddsAtEndAndRemovesEveryOccurrence) {
    struct Case {
        std::vector<std::string> before;
        std::string id;
        std::vector<std::string> after;
    };
    // An id already in the list is removed wherever it stands, so b, a, b without b leaves just a,
    // and a repeated entry cannot survive its toggle. The rest keep their order. Ids are compared
    // with their case, so a is added next to A.
    const std::vector<Case> cases = {
        {{}, "a", {"a"}},
        {{"a", "b"}, "c", {"a", "b", "c"}},
        {{"a", "b", "c"}, "b", {"a", "c"}},
        {{"b", "a", "b"}, "b", {"a"}},
        {{"A"}, "a", {"A", "a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toggledFavorite(c.before, c.id), c.after) << c.id;
    }
}

TEST(Favorites, FavoritesCategoryFollowsToggles) {
    const auto mockups = catalogue();
    BrowsingFilter filter{"favorites", {}, {}, ""};
    // toggledFavorite returns a new list, so the result has to be stored back for the filter to
    // see it. A second toggle of the same id undoes the first.
    filter.favorites = toggledFavorite(filter.favorites, "air");
    EXPECT_EQ(ids(filterMockups(mockups, filter)), std::vector<std::string>{"air"});
    filter.favorites = toggledFavorite(filter.favorites, "air");
    EXPECT_TRUE(filterMockups(mockups, filter).empty());
}

TEST(ReviewPrompt, OnlyTheFifthAndTenthLoadAsk) {
    // The range includes the neighbours of both counts, and 0, so a rule based on multiples of
    // five would fail at 0.
    for (long long count = 0; count <= 12; ++count) {
        EXPECT_EQ(asksForReview(count), count == 5 || count == 10) << count;
    }
}

TEST(Swatches, CountAndListSubstitutions) {
    struct Case {
        std::vector<std::string> colors;
        SwatchPlacement placement;
        std::vector<std::string> expected;
    };
    // Fewer than two colours give no swatches in either placement. The grid shows at most five, so
    // seven become the first five, and it keeps colours as given. The list replaces white with
    // #F5F5F5 and both #000000 and #080808 with #353839. It goes by the text and not by the
    // colour, so the short form #FFF stays.
    const std::vector<Case> cases = {
        {{}, SwatchPlacement::Grid, {}},
        {{"#FF0000"}, SwatchPlacement::Grid, {}},
        {{"#FF0000"}, SwatchPlacement::List, {}},
        {{"#ffffff", "#000000"}, SwatchPlacement::Grid, {"#ffffff", "#000000"}},
        {{"#ffffff", "#000000", "#080808", "#FFF"},
         SwatchPlacement::List,
         {"#F5F5F5", "#353839", "#353839", "#FFF"}},
        {{"1", "2", "3", "4", "5", "6", "7"}, SwatchPlacement::Grid, {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        Mockup mockup;
        for (const std::string& color : c.colors) {
            mockup.colorVariations.push_back({color, {}, color});
        }
        EXPECT_EQ(swatchColors(mockup, c.placement), c.expected);
    }
}

// Two decimals are always written, so 0 becomes 0.00 and 12.5 gains a zero, while 1.3749 is cut to
// 1.37.
TEST(Durations, TwoDecimalsAndUnit) {
    EXPECT_EQ(durationText(1.3749), "1.37 seconds");
    EXPECT_EQ(durationText(0), "0.00 seconds");
    EXPECT_EQ(durationText(12.5), "12.50 seconds");
}

}  // namespace
}  // namespace corvisto
