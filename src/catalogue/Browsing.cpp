// Browsing rules over catalogue records; everything here is a pure function of its inputs.
#include "catalogue/Browsing.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "catalogue/MockupQueries.h"

namespace corvisto {
namespace {

// Segment values start at 1 and must stay distinct, since the lookup by value takes the first
// match.
constexpr std::array<CategorySegment, 6> kSegments{{
    {1, category_ids::kSmartphone, "iphone"},
    {2, category_ids::kIpad, "ipad.landscape"},
    {3, category_ids::kMac, "laptopcomputer"},
    {4, category_ids::kWatch, "applewatch"},
    {5, category_ids::kMultipleDevices, "laptopcomputer.and.iphone"},
    {6, category_ids::kFavorites, "star"},
}};

// Built from the same constant that matchesCategory tests, so the choice offered and the filter
// agree on the id.
Tag transparentTag() {
    return {"Transparent", std::string(tag_ids::kTransparent)};
}

bool contains(const std::vector<std::string>& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool matchesCategory(const Mockup& mockup, const BrowsingFilter& filter) {
    // Favourites cut across categories: the mockup's own category and any chosen subcategory are
    // ignored.
    if (filter.categoryId == category_ids::kFavorites) {
        return contains(filter.favorites, mockup.id);
    }
    if (mockup.category != filter.categoryId) {
        return false;
    }
    if (!filter.subCategory) {
        return true;
    }
    const std::string& tagId = filter.subCategory->id;
    // This choice and the transparent one are worked out from the mockup itself, so its tags play
    // no part in them. Other subcategories need their id among the tags, byte for byte.
    if (tagId == tag_ids::kMultipleScreens) {
        return numberOfScreens(mockup) > 1;
    }
    if (tagId == tag_ids::kTransparent) {
        return mockup.isTransparent;
    }
    return contains(mockup.tags, tagId);
}

// One decoded code point and the bytes it took; an ill-formed byte decodes alone as U+FFFD.
struct CodePoint {
    char32_t value;
    // At least 1 for every result of decodeAt, which is what lets the loops in trimWhitespace move
    // on over broken text.
    std::size_t length;
};

// `at` must lie inside the text, since its byte is read without a check.
CodePoint decodeAt(std::string_view text, std::size_t at) {
    constexpr CodePoint kInvalid{U'\uFFFD', 1};
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The lead byte's high bits give the length and its low bits begin the value. For C2 A0 that
    // is 2, then 2 * 64 + 0x20 = 0xA0, the no-break space, two bytes long.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return kInvalid;
    }
    // Checked before the following bytes are read, so a character cut off at the end of the text
    // does not lead past it.
    if (at + length > text.size()) {
        return kInvalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        // Only the lead byte is given up, so the byte that broke the sequence is decoded afresh:
        // E3 20 gives one invalid byte and then a space.
        if ((next & 0xC0) != 0x80) {
            return kInvalid;
        }
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

// The zero-width space U+200B lies just past the range ending at U+200A and counts as text, and so
// does the U+FFFD of an ill-formed byte; trimming keeps both.
bool isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

// The span points at a constant with static storage, so it stays valid for the whole run.
std::span<const CategorySegment> categorySegments() {
    return kSegments;
}

std::optional<std::string_view> categoryForSegment(int value) {
    for (const CategorySegment& segment : kSegments) {
        if (segment.value == value) {
            return segment.categoryId;
        }
    }
    return std::nullopt;
}

// Each entry pairs a label with the id that filtering compares, so a label can change freely while
// an id has to match the tags in the catalogue. A category without a branch here, favourites
// included, gives an empty list.
std::vector<Tag> subCategoriesOf(std::string_view categoryId) {
    if (categoryId == category_ids::kSmartphone) {
        return {{"iPhone 14", "iphone-14"},
                {"iPhone 13", "iphone-13"},
                {"iPhone 12", "iphone-12"},
                {"iPhone 11", "iphone-11"},
                {"iPhone X", "iphone-x"},
                {"iPhone 8/SE", "iphone-8"},
                {"Professional", "professional"},
                {"Generic", "generic"},
                transparentTag(),
                {"Multiple screens", "multiple-screens"}};
    }
    if (categoryId == category_ids::kIpad) {
        return {{"iPad Pro", "ipad-pro"},
                {"iPad Mini", "ipad-mini"},
                transparentTag(),
                {"Portrait", "portrait"},
                {"Landscape", "landscape"}};
    }
    if (categoryId == category_ids::kMac) {
        return {{"Macbook Air", "macbook-air"},
                {"Macbook Pro", "macbook-pro"},
                {"iMac", "imac"},
                transparentTag()};
    }
    if (categoryId == category_ids::kWatch) {
        return {{"Watch Ultra", "watch-ultra"}, transparentTag()};
    }
    if (categoryId == category_ids::kMultipleDevices) {
        return {{"iPhone", "iphone"}, {"iPad", "ipad"}, {"Mac", "mac"}, transparentTag()};
    }
    return {};
}

std::vector<Tag> subCategoriesOf(std::string_view categoryId, const std::vector<Mockup>& mockups) {
    std::vector<Tag> tags = subCategoriesOf(categoryId);
    const bool hasOwn = std::any_of(mockups.begin(), mockups.end(), [&](const Mockup& mockup) {
        return mockup.category == categoryId && contains(mockup.tags, tag_ids::kOwnFrames);
    });
    // Added only when a mockup of this same category carries the tag, and only where there are
    // subcategories already, so favourites do not gain a lone "My frames".
    if (!tags.empty() && hasOwn) {
        tags.push_back({"My frames", std::string(tag_ids::kOwnFrames)});
    }
    return tags;
}

std::vector<Mockup> filterMockups(const std::vector<Mockup>& mockups,
                                  const BrowsingFilter& filter) {
    // Needle and titles must go through the same folding for the byte search to work: "  HOME "
    // becomes "home" and finds "My Home". A search of spaces alone becomes empty and keeps the
    // entire category.
    const std::string needle = foldedForSearch(trimWhitespace(filter.searchText));
    std::vector<Mockup> kept;
    for (const Mockup& mockup : mockups) {
        // The category is tested first, which spares folding the titles of mockups that are out
        // anyway.
        if (matchesCategory(mockup, filter) &&
            (needle.empty() || foldedForSearch(mockup.title).find(needle) != std::string::npos)) {
            kept.push_back(mockup);
        }
    }
    return kept;
}

// Inner whitespace stays: " a b " gives "a b". In text that is all whitespace, begin reaches the
// end, the second loop does not run and the result is empty.
std::string trimWhitespace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const CodePoint c = decodeAt(text, begin);
        if (!isWhitespaceOrNewline(c.value)) {
            break;
        }
        begin += c.length;
    }
    // The end is found walking forwards, since UTF-8 is only decodable in that direction.
    std::size_t end = begin;
    for (std::size_t at = begin; at < text.size();) {
        const CodePoint c = decodeAt(text, at);
        at += c.length;
        if (!isWhitespaceOrNewline(c.value)) {
            // Moves to just behind the latest character that is not whitespace, so trailing
            // whitespace is left out.
            end = at;
        }
    }
    return std::string(text.substr(begin, end - begin));
}

std::string foldedForSearch(std::string_view text) {
    // Compatibility form first, so fullwidth and ligature letters become their plain letters;
    // folding may leave text unnormalised, hence the second pass.
    const auto owned = [](gchar* glibText) {
        // GLib hands over ownership of its strings, so the text is copied before it is freed; a
        // null result becomes an empty string.
        std::string out = glibText != nullptr ? glibText : "";
        g_free(glibText);
        return out;
    };
    // Normalising returns null for invalid UTF-8, so ill-formed bytes have to be replaced first.
    // The length is passed because a string_view need not end in a zero byte.
    const std::string valid =
        owned(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    const std::string compatible = owned(g_utf8_normalize(valid.c_str(), -1, G_NORMALIZE_NFKC));
    const std::string folded = owned(g_utf8_casefold(compatible.c_str(), -1));
    return owned(g_utf8_normalize(folded.c_str(), -1, G_NORMALIZE_NFKC));
}

// Works on its own copy and returns it. Erasing removes every occurrence of the id; if the size
// did not change it was absent and goes to the end, so toggling "a" twice in {a, b} gives {b, a}.
std::vector<std::string> toggledFavorite(std::vector<std::string> favorites,
                                         std::string_view mockupId) {
    const auto before = favorites.size();
    std::erase(favorites, mockupId);
    if (favorites.size() == before) {
        favorites.emplace_back(mockupId);
    }
    return favorites;
}

// Exact counts, not thresholds: a count that skips from 4 to 6 does not ask until 10.
bool asksForReview(long long launchCount) {
    return launchCount == 5 || launchCount == 10;
}

std::vector<std::string> swatchColors(const Mockup& mockup, SwatchPlacement placement) {
    constexpr std::size_t kMostSwatches = 5;
    std::vector<std::string> colors;
    // A mockup with a single colour offers no choice, so it gets no swatches.
    if (mockup.colorVariations.size() < 2) {
        return colors;
    }
    const auto count = std::min(mockup.colorVariations.size(), kMostSwatches);
    for (std::size_t i = 0; i < count; ++i) {
        std::string color = mockup.colorVariations[i].color;
        if (placement == SwatchPlacement::List) {
            // The upper-case copy serves the comparison only: "#ffffff" is replaced in a list,
            // while "#ff00aa" keeps its spelling.
            std::string upper = color;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            if (upper == "#FFFFFF") {
                color = "#F5F5F5";
            } else if (upper == "#000000" || upper == "#080808") {
                color = "#353839";
            }
        }
        colors.push_back(std::move(color));
    }
    return colors;
}

// Rounds to two decimals, so 3.14159 gives "3.14 seconds" and 1 gives "1.00 seconds"; the decimal
// separator follows the C locale. Text beyond 63 characters is cut off, not written past the
// buffer.
std::string durationText(double seconds) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.2f seconds", seconds);
    return buffer.data();
}

}  // namespace corvisto
