// The user's own mockups: a catalogue folder on this machine in the catalogue's own format
// (catalogue.json with relative picture URLs, images/, thumbnails/), which the browser lists
// beside the service's and `corvisto-catalogue-server --root` can serve as it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Browsing.h"
#include "catalogue/Mockup.h"
#include "common/Result.h"
#include "frames/ScreenDetection.h"
#include "render/Raster.h"

namespace corvisto::frames {

/// The sub-category of the user's own mockups: every entry carries this tag.
inline constexpr std::string_view kOwnFramesTag = tag_ids::kOwnFrames;

/// Error codes of kFramesDomain beside detection's.
inline constexpr long kBadEntryCode = 3;
inline constexpr long kBadCatalogueCode = 4;

/// Everything about a new entry besides its picture.
struct FrameDetails {
    std::string title;
    /// One of the device categories ("smartphone", "ipad", "mac", "watch",
    /// "multiple-devices").
    std::string category;
    /// In the catalogue's order, highest zIndex first.
    std::vector<ScreenCorners> screens;
    /// Grey, one value per picture pixel (see maskForScreens).
    std::vector<std::uint8_t> mask;
    /// A shadow picture of the frame's size, drawn under the device when shadows are on.
    std::optional<Raster> shadow;
};

/// The category a picture's screens suggest: several screens make "multiple-devices"; one
/// screen goes by its shape (tall: "smartphone", wide: "mac", square: "watch", else "ipad").
std::string suggestedCategory(const std::vector<ScreenCorners>& screens);

/// Whether `category` is one of the device categories an entry may take.
bool isDeviceCategory(std::string_view category);

/// The local catalogue in one folder. Adding takes a lock on the folder, so two processes
/// adding at once both get their entry; every file is replaced atomically and the pictures
/// are in place before catalogue.json names them. Safe to use from one thread at a time per
/// object; readers in other processes always see a whole catalogue.
class LocalCatalogue {
public:
    explicit LocalCatalogue(std::filesystem::path folder);

    /// $XDG_DATA_HOME/corvisto/frames.
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& folder() const { return m_folder; }

    /// The entries as the strict catalogue decoder reads them, URLs relative to the folder; no
    /// entries when there is no catalogue yet.
    [[nodiscard]] Result<std::vector<Mockup>> load() const;

    /// Writes the frame, mask, thumbnail and shadow pictures and a new entry for them, and
    /// returns the entry. The picture is kept as PNG when it has transparency, else as JPEG.
    [[nodiscard]] Result<Mockup> add(const Raster& picture, const FrameDetails& details);

    /// Copies catalogue.json and every picture it names into `target` (created when missing),
    /// ready for `corvisto-catalogue-server --root target`.
    [[nodiscard]] Result<void> exportTo(const std::filesystem::path& target) const;

private:
    std::filesystem::path m_folder;
};

/// The mockups with their relative picture URLs turned into file:// URLs under `folder`, as
/// the app's image loader reads them.
std::vector<Mockup> withFileUrls(std::vector<Mockup> mockups, const std::filesystem::path& folder);

}  // namespace corvisto::frames
