/*
 * Recognises a picture by comparing its first bytes with fixed signatures, without decoding
 * anything. The file variant reads up to kImageSniffLength bytes and hands them to the span check,
 * so both judge by the same rules. Short or empty input gives false.
 */
#include "platform/ImageSniff.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

namespace corvisto {
namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
    return bytes.size() >= offset + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<long>(offset),
                      [](char expected, std::uint8_t actual) {
                          // Where char is signed, the PNG byte 0x89 would compare as -119 against
                          // 137 and never match without this cast.
                          return static_cast<std::uint8_t>(expected) == actual;
                      });
}

bool isHeifBrand(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The same brands the decoder reads: a picture it decodes must pass this check too.
    static constexpr std::array<std::string_view, 10> kBrands = {
        "heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif", "avis"};
    return std::any_of(kBrands.begin(), kBrands.end(),
                       [&](std::string_view brand) { return startsWith(bytes, offset, brand); });
}

bool looksLikeHeif(std::span<const std::uint8_t> bytes) {
    // An ISO media file: a "ftyp" box with the major brand, a version, then compatible brands.
    if (!startsWith(bytes, 4, "ftyp") || bytes.size() < 12) {
        return false;
    }
    const std::size_t boxSize = (std::size_t{bytes[0]} << 24) | (std::size_t{bytes[1]} << 16) |
                                (std::size_t{bytes[2]} << 8) | std::size_t{bytes[3]};
    const std::size_t end = std::min(boxSize, bytes.size());
    if (isHeifBrand(bytes, 8)) {
        return true;
    }
    // Bytes 12 to 15 hold the version, so the compatible brands start at 16. A box size of 24
    // checks offsets 16 and 20; a size beyond the input is cut to the input's length.
    for (std::size_t offset = 16; offset + 4 <= end; offset += 4) {
        if (isHeifBrand(bytes, offset)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool looksLikeImage(std::span<const std::uint8_t> start) {
    return startsWith(start, 0, "\x89PNG\r\n\x1A\n") || startsWith(start, 0, "\xFF\xD8\xFF") ||
           (startsWith(start, 0, "RIFF") && startsWith(start, 8, "WEBP")) || looksLikeHeif(start);
}

bool looksLikeImageFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<std::uint8_t, kImageSniffLength> start{};
    file.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    // A file shorter than the buffer sets the fail bit, but gcount() still counts what arrived. An
    // unopened file counts 0.
    const auto length = static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0));
    return looksLikeImage(std::span<const std::uint8_t>(start.data(), length));
}

}  // namespace corvisto
