// One line per answered request, written to standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvisto {

/// What the log records about one request.
struct RequestLogEntry {
    std::string_view method;
    std::string_view path;
    int status = 0;
    std::uint64_t bytes = 0;
    /// From routing to the end of the answer; unknown for requests refused while parsing.
    std::optional<std::chrono::nanoseconds> duration;
};

/// "GET /images/frame.png 200 5120 0.412ms": method, path, status, body bytes and duration
/// ("-" when unknown). Bytes outside printable ASCII in the method or path are written as %XX,
/// so a request cannot forge or break log lines.
std::string requestLogLine(const RequestLogEntry& entry);

}  // namespace corvisto
