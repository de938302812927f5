// Range requests on served files: which bytes a "Range: bytes=..." header asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvisto {

/// What a Range header asks of a file of a given size.
struct RangeRequest {
    enum class Kind {
        /// No usable range: the whole file, 200. Covers absent, malformed and multi-part ranges,
        /// which a server may ignore.
        Whole,
        /// Bytes `offset`...`offset + length`, 206.
        Part,
        /// Nothing of the file is in the range, 416 with "Content-Range: bytes */SIZE".
        Unsatisfiable,
    };
    Kind kind = Kind::Whole;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    friend bool operator==(const RangeRequest&, const RangeRequest&) = default;
};

/// Reads one "bytes=FIRST-LAST", "bytes=FIRST-" or "bytes=-SUFFIX" range against `size`.
/// A last position past the end is cut to the end; numbers too large for 64 bits count as
/// past the end.
RangeRequest evaluateRange(std::optional<std::string_view> header, std::uint64_t size);

}  // namespace corvisto
