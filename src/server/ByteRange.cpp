// Single byte ranges only: multi-part answers buy nothing for pictures and cost a parser.
#include "server/ByteRange.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace corvisto {
namespace {

// Digits only, as the grammar allows; a value above 64 bits saturates.
std::optional<std::uint64_t> position(std::string_view text) {
    // Checked up front because from_chars would stop quietly at the first non-digit. The empty
    // case makes "bytes=-" malformed rather than a suffix of zero.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

// `last` is inclusive, hence the + 1. Callers must pass first <= last, or the unsigned subtraction
// wraps.
RangeRequest part(std::uint64_t first, std::uint64_t last) {
    return {RangeRequest::Kind::Part, first, last - first + 1};
}

}  // namespace

RangeRequest evaluateRange(std::optional<std::string_view> header, std::uint64_t size) {
    constexpr std::string_view kUnit = "bytes=";
    if (!header || !header->starts_with(kUnit) || header->find(',') != std::string_view::npos) {
        return {};
    }
    const auto spec = header->substr(kUnit.size());
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos) {
        return {};
    }
    const auto firstText = spec.substr(0, dash);
    const auto lastText = spec.substr(dash + 1);
    const RangeRequest unsatisfiable{RangeRequest::Kind::Unsatisfiable};
    if (firstText.empty()) {
        const auto suffix = position(lastText);
        if (!suffix) {
            return {};
        }
        // Must come before the subtraction below, where size - 1 would wrap for an empty file.
        if (*suffix == 0 || size == 0) {
            return unsatisfiable;
        }
        // For 1000 bytes, "bytes=-300" gives offset 700 and length 300; "bytes=-5000" is cut to
        // the whole file by the min.
        return part(size - std::min(*suffix, size), size - 1);
    }
    const auto first = position(firstText);
    const auto last = lastText.empty() ? std::optional(std::numeric_limits<std::uint64_t>::max())
                                       : position(lastText);
    // Reversed positions such as "bytes=5-2" count as malformed, whatever the file size, so this
    // test precedes the one against `size`.
    if (!first || !last || *last < *first) {
        return {};
    }
    // Also catches an empty file, which keeps size - 1 below from wrapping.
    if (*first >= size) {
        return unsatisfiable;
    }
    // "bytes=900-2000" of 1000 bytes ends at 999: offset 900, length 100.
    return part(*first, std::min(*last, size - 1));
}

}  // namespace corvisto
