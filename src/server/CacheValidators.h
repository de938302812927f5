// HTTP cache validators for served files: entity tags, HTTP dates and conditional requests.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvisto {

/// A strong entity tag of one version of a file, from its size and modification time in
/// nanoseconds, so that rewriting the file changes it without reading the content.
std::string entityTag(std::uint64_t size, std::chrono::system_clock::time_point modified);

/// The HTTP date of `time` in whole seconds ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string httpDate(std::chrono::system_clock::time_point time);

/// Reads an HTTP date in any of its three accepted forms (IMF-fixdate, RFC 850, asctime).
std::optional<std::chrono::system_clock::time_point> parseHttpDate(std::string_view text);

/// The conditional headers of a GET or HEAD request; absent headers are empty optionals.
struct ConditionalHeaders {
    std::optional<std::string> ifNoneMatch;
    std::optional<std::string> ifModifiedSince;
};

/// True when the request may be answered 304 Not Modified. If-None-Match, when present,
/// decides alone (weak comparison, "*" matches); otherwise If-Modified-Since compares whole
/// seconds, and an unreadable date is ignored.
bool isNotModified(const ConditionalHeaders& request, std::string_view etag,
                   std::chrono::system_clock::time_point modified);

/// True when a Range request may be answered in part: there is no If-Range, or it names this
/// version by its entity tag (strong comparison) or by its exact Last-Modified date.
bool rangeStillValid(std::optional<std::string_view> ifRange, std::string_view etag,
                     std::string_view lastModified);

}  // namespace corvisto
