// Formatting of request log lines.
#include "server/RequestLog.h"

#include <array>
#include <cstdio>

namespace corvisto {
namespace {

// Builds one log line per request from space-separated fields. Method and path pass through the
// escaper, so the separators are the only spaces in the line and it always splits into five
// fields.
void appendEscaped(std::string& line, std::string_view text) {
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Space and '%' are escaped as well: a raw '%' would make a literal "%20" look like an
        // escaped space. The text "a b%" becomes "a%20b%25".
        if (byte > 0x20 && byte < 0x7f && c != '%') {
            line += c;
        } else {
            line += '%';
            line += kHex[byte >> 4];
            line += kHex[byte & 0xf];
        }
    }
}

}  // namespace

std::string requestLogLine(const RequestLogEntry& entry) {
    std::string line;
    appendEscaped(line, entry.method);
    line += ' ';
    appendEscaped(line, entry.path);
    line += ' ' + std::to_string(entry.status) + ' ' + std::to_string(entry.bytes) + ' ';
    if (entry.duration) {
        std::array<char, 32> milliseconds{};
        std::snprintf(milliseconds.data(), milliseconds.size(), "%.3fms",
                      std::chrono::duration<double, std::milli>(*entry.duration).count());
        line += milliseconds.data();
    } else {
        line += '-';
    }
    return line;
}

}  // namespace corvisto
