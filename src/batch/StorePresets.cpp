/*
 * Reads named picture sizes from JSON and sizes from plain text, holding both to the same range of
 * sides. readStorePresets loads and parses a file and puts the file's path in front of parse and
 * field errors; readValue fills one preset from its object. findPreset later searches such a list
 * from the back, so the order of the entries carries meaning.
 */
#include "batch/StorePresets.h"

#include <algorithm>
#include <charconv>

#include "common/ReadFile.h"

namespace corvisto::batch {
namespace {

constexpr int kLargestSide = 16384;

bool isSide(int value) {
    return value >= 1 && value <= kLargestSide;
}

}  // namespace

void readValue(const JsonReader& in, StorePreset& out) {
    if (!in.expectObject()) {
        return;
    }
    in.required("name", out.name);
    in.required("width", out.size.width);
    in.required("height", out.size.height);
    in.optional("store", out.store);
    in.optional("device", out.device);
    in.optional("rule", out.rule);
    // The range is checked only if reading went well, so a missing width is reported as missing
    // and not as a side of 0.
    if (!in.failed() && (!isSide(out.size.width) || !isSide(out.size.height))) {
        in.fail("sides must lie between 1 and 16384 pixels");
    }
}

Result<std::vector<StorePreset>> readStorePresets(const std::filesystem::path& file) {
    const auto bytes = readFileContents(file);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    const auto document =
        parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!document) {
        return fail(ErrorKind::InvalidInput, kPlanDomain, kInvalidPlanCode,
                    file.string() + ": " + document.error());
    }
    const JsonReader in(*document, "presets file");
    std::vector<StorePreset> presets;
    if (in.expectObject()) {
        in.required("presets", presets);
    }
    // One check covers the top-level type and the list, and it must come before failure() is
    // dereferenced.
    if (in.failed()) {
        return fail(ErrorKind::InvalidInput, kPlanDomain, kInvalidPlanCode,
                    file.string() + ": " + *in.failure());
    }
    return presets;
}

std::optional<PixelSize> parsePixelSize(std::string_view text) {
    // The first separator present decides: "1x2×3" splits at "x", fails on "2×3" and is not tried
    // again with "×". The separator's length is added below because "×" takes two bytes in UTF-8.
    for (const std::string_view separator : {"x", "\u00d7"}) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos) {
            continue;
        }
        PixelSize size;
        const auto width = text.substr(0, at);
        const auto height = text.substr(at + separator.size());
        const auto [widthEnd, widthError] =
            std::from_chars(width.data(), width.data() + width.size(), size.width);
        const auto [heightEnd, heightError] =
            std::from_chars(height.data(), height.data() + height.size(), size.height);
        // Both numbers must use up their text, so "1290 x2796" and "1290x2796px" give nothing.
        // Missing digits and overflow set the error code, and a negative number parses but fails
        // isSide.
        if (widthError == std::errc() && heightError == std::errc() &&
            widthEnd == width.data() + width.size() && heightEnd == height.data() + height.size() &&
            isSide(size.width) && isSide(size.height)) {
            return size;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Returns a pointer into `presets`, valid only while that vector lives unchanged, or null when no
// name matches.
const StorePreset* findPreset(const std::vector<StorePreset>& presets, std::string_view name) {
    const auto found = std::find_if(presets.rbegin(), presets.rend(),
                                    [&](const StorePreset& each) { return each.name == name; });
    return found == presets.rend() ? nullptr : &*found;
}

}  // namespace corvisto::batch
