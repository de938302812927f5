// Browsing the catalogue: the category and sub-category tables, filtering, search and
// favourites as pure functions over catalogue records.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Mockup.h"

namespace corvisto {

/// A category or sub-category. Two tags are the same tag when their ids are equal.
struct Tag {
    std::string title;
    /// Compared with a mockup's `tags`, or one of the special ids in `tag_ids`.
    std::string id;

    friend bool operator==(const Tag& a, const Tag& b) { return a.id == b.id; }
};

/// Sub-category ids that match a property of the mockup instead of one of its tags.
namespace tag_ids {
inline constexpr std::string_view kTransparent = "transparent";
inline constexpr std::string_view kMultipleScreens = "multiple-screens";
/// The tag every mockup of the user's own local catalogue carries.
inline constexpr std::string_view kOwnFrames = "my-frames";
}  // namespace tag_ids

/// Category ids of the category control.
namespace category_ids {
inline constexpr std::string_view kSmartphone = "smartphone";
inline constexpr std::string_view kIpad = "ipad";
inline constexpr std::string_view kMac = "mac";
inline constexpr std::string_view kWatch = "watch";
inline constexpr std::string_view kMultipleDevices = "multiple-devices";
inline constexpr std::string_view kFavorites = "favorites";
}  // namespace category_ids

/// One segment of the category control.
struct CategorySegment {
    int value = 0;
    std::string_view categoryId;
    /// Symbol name the segment shows.
    std::string_view symbol;
};

/// The six segments in display order, values 1 to 6.
std::span<const CategorySegment> categorySegments();

/// The category id of a segment value, or nothing for a value no segment has.
std::optional<std::string_view> categoryForSegment(int value);

/// The sub-category chips of a category, in display order; none for "favorites" or any
/// unknown category.
std::vector<Tag> subCategoriesOf(std::string_view categoryId);

/// The chips of a category as above, followed by "My frames" when one of `mockups` of that
/// category is one of the user's own.
std::vector<Tag> subCategoriesOf(std::string_view categoryId, const std::vector<Mockup>& mockups);

/// What the browser lists: one category, optionally narrowed to a sub-category, then
/// narrowed again by the search text.
struct BrowsingFilter {
    std::string categoryId{category_ids::kSmartphone};
    std::optional<Tag> subCategory;
    /// Favourite mockup ids; only the "favorites" category reads them.
    std::vector<std::string> favorites;
    std::string searchText;
};

/// The mockups the filter lets through, in catalogue order. The category rules compare
/// exactly; the search text is trimmed of white space and line breaks and then found
/// anywhere in the title, ignoring letter case.
std::vector<Mockup> filterMockups(const std::vector<Mockup>& mockups, const BrowsingFilter& filter);

/// The text without white space and line breaks (Unicode's) at either end.
std::string trimWhitespace(std::string_view text);

/// The text as search compares it: Unicode case folding over the compatibility form (NFKC), so
/// that "STRASSE" finds "straße", "ẞ" finds "ß" and fullwidth letters find plain ones. Ill-formed
/// UTF-8 becomes U+FFFD first.
std::string foldedForSearch(std::string_view text);

/// The favourites after a toggle of `mockupId`: every occurrence removed when it is a
/// favourite, else appended at the end.
std::vector<std::string> toggledFavorite(std::vector<std::string> favorites,
                                         std::string_view mockupId);

/// Whether a catalogue load that brought the launch count to `launchCount` asks for a review.
bool asksForReview(long long launchCount);

/// Where a mockup's colour swatches are drawn.
enum class SwatchPlacement { Grid, List };

/// The colour texts of the swatches a mockup shows: none with fewer than two colour
/// variations, else the first five at most. In the list white and black are lightened or
/// darkened so that they stay visible on the list background.
std::vector<std::string> swatchColors(const Mockup& mockup, SwatchPlacement placement);

/// A duration as usage signals report it: "%.2f seconds", e.g. "1.37 seconds".
std::string durationText(double seconds);

}  // namespace corvisto

/// A tag hashes its id: equal tags (same id, any title) hash alike.
template <>
struct std::hash<corvisto::Tag> {
    std::size_t operator()(const corvisto::Tag& tag) const noexcept {
        return std::hash<std::string>{}(tag.id);
    }
};
