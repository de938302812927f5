// Validators are computed from file metadata only; no served byte is read to answer a 304.
#include "server/CacheValidators.h"

#include <time.h>

#include <array>
#include <cstdio>

namespace corvisto {
namespace {

using std::chrono::system_clock;

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Dropping the weak mark on both sides of a comparison is what makes it the weak one.
std::string_view opaqueTag(std::string_view tag) {
    return tag.starts_with("W/") ? tag.substr(2) : tag;
}

// Splitting at each comma is enough for tags from entityTag, which hold only hex digits, a hyphen
// and the quotes. Empty list items match nothing, since such a tag is never empty.
bool matchesAnyTag(std::string_view list, std::string_view etag) {
    while (!list.empty()) {
        const auto comma = list.find(',');
        const auto candidate = trim(list.substr(0, comma));
        if (candidate == "*" || opaqueTag(candidate) == opaqueTag(etag)) {
            return true;
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

}  // namespace

std::string entityTag(std::uint64_t size, system_clock::time_point modified) {
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    // The longest tag needs 36 characters: two numbers of 16 hex digits, a hyphen, two quotes and
    // the final null.
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(nanoseconds));
    return text.data();
}

std::string httpDate(system_clock::time_point time) {
    const std::time_t seconds = system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    std::array<char, 40> text{};
    std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text.data();
}

std::optional<system_clock::time_point> parseHttpDate(std::string_view text) {
    // strptime needs a null-terminated string, which a string_view does not promise.
    const std::string copy(trim(text));
    for (const char* format :
         {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT", "%a %b %e %H:%M:%S %Y"}) {
        // Fresh for each format, so a failed attempt leaves no fields behind for the next.
        std::tm parts{};
        const char* end = strptime(copy.c_str(), format, &parts);
        // The format must use up the whole text; trailing characters make it a mismatch.
        if (end && *end == '\0') {
            // timegm reads the fields as UTC, where mktime would apply the local time zone.
            return system_clock::from_time_t(timegm(&parts));
        }
    }
    return std::nullopt;
}

bool isNotModified(const ConditionalHeaders& request, std::string_view etag,
                   system_clock::time_point modified) {
    if (request.ifNoneMatch) {
        return matchesAnyTag(*request.ifNoneMatch, etag);
    }
    if (request.ifModifiedSince) {
        const auto since = parseHttpDate(*request.ifModifiedSince);
        // The client only ever saw whole seconds. A file modified at 10.7 s is announced as 10,
        // and without the floor 10.7 <= 10 would fail and the file would be sent again each time.
        return since && std::chrono::floor<std::chrono::seconds>(modified) <= *since;
    }
    return false;
}

bool rangeStillValid(std::optional<std::string_view> ifRange, std::string_view etag,
                     std::string_view lastModified) {
    if (!ifRange) {
        return true;
    }
    const auto value = trim(*ifRange);
    // Nothing strips "W/" here, so a weak tag does not match. The date is compared as text with
    // the one httpDate wrote, not parsed.
    return value == etag || value == lastModified;
}

}  // namespace corvisto
