// Browsing rules over catalogue records; everything here is a pure function of its inputs.
#include "catalogue/Browsing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "catalogue/MockupQueries.h"

namespace corvisto {
namespace {

constexpr std::array<CategorySegment, 6> kSegments{{
    {1, category_ids::kSmartphone, "iphone"},
    {2, category_ids::kIpad, "ipad.landscape"},
    {3, category_ids::kMac, "laptopcomputer"},
    {4, category_ids::kWatch, "applewatch"},
    {5, category_ids::kMultipleDevices, "laptopcomputer.and.iphone"},
    {6, category_ids::kFavorites, "star"},
}};

Tag transparentTag() {
    return {"Transparent", std::string(tag_ids::kTransparent)};
}

bool contains(const std::vector<std::string>& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool matchesCategory(const Mockup& mockup, const BrowsingFilter& filter) {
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
    std::size_t length;
};

CodePoint decodeAt(std::string_view text, std::size_t at) {
    constexpr CodePoint kInvalid{U'\uFFFD', 1};
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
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
    if (at + length > text.size()) {
        return kInvalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return kInvalid;
        }
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

void appendUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

bool isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Upper-case letters of the scripts catalogue titles use, mapped to their lower case.
char32_t lowerCodePoint(char32_t c) {
    const bool inPairedBlock = (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) ||
                               (c >= 0x014A && c <= 0x0177);
    const bool inOddPairedBlock = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) || (c >= 0x0410 && c <= 0x042F)) {
        return c + 0x20;
    }
    if (c >= 0x0400 && c <= 0x040F) {
        return c + 0x50;
    }
    if ((inPairedBlock && c % 2 == 0) || (inOddPairedBlock && c % 2 == 1)) {
        return c + 1;
    }
    if (c == 0x0178) {
        return 0xFF;
    }
    return c;
}

}  // namespace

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

std::vector<Mockup> filterMockups(const std::vector<Mockup>& mockups,
                                  const BrowsingFilter& filter) {
    const std::string needle = toLowerCase(trimWhitespace(filter.searchText));
    std::vector<Mockup> kept;
    for (const Mockup& mockup : mockups) {
        if (matchesCategory(mockup, filter) &&
            (needle.empty() || toLowerCase(mockup.title).find(needle) != std::string::npos)) {
            kept.push_back(mockup);
        }
    }
    return kept;
}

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
            end = at;
        }
    }
    return std::string(text.substr(begin, end - begin));
}

std::string toLowerCase(std::string_view text) {
    std::string lowered;
    lowered.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = decodeAt(text, at);
        if (c.value == U'\uFFFD' && c.length == 1) {
            // Ill-formed bytes pass through untouched so that byte search still matches.
            lowered += text[at];
        } else {
            appendUtf8(lowered, lowerCodePoint(c.value));
        }
        at += c.length;
    }
    return lowered;
}

std::vector<std::string> toggledFavorite(std::vector<std::string> favorites,
                                         std::string_view mockupId) {
    const auto before = favorites.size();
    std::erase(favorites, mockupId);
    if (favorites.size() == before) {
        favorites.emplace_back(mockupId);
    }
    return favorites;
}

bool asksForReview(long long launchCount) {
    return launchCount == 5 || launchCount == 10;
}

std::vector<std::string> swatchColors(const Mockup& mockup, SwatchPlacement placement) {
    constexpr std::size_t kMostSwatches = 5;
    std::vector<std::string> colors;
    if (mockup.colorVariations.size() < 2) {
        return colors;
    }
    const auto count = std::min(mockup.colorVariations.size(), kMostSwatches);
    for (std::size_t i = 0; i < count; ++i) {
        std::string color = mockup.colorVariations[i].color;
        if (placement == SwatchPlacement::List) {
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

std::string durationText(double seconds) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.2f seconds", seconds);
    return buffer.data();
}

}  // namespace corvisto
