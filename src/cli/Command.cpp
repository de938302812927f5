#include "cli/Command.h"

#include <cstdint>

#include "platform/Utf8.h"

namespace corvisto::cli {
namespace {

/// Whether the character at `code` would steer a terminal or reorder what follows it: C0 and C1
/// controls, DEL, and the bidirectional embeddings, overrides and isolates.
bool isTerminalControl(std::uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

/// The code point starting at `text[at]` of valid UTF-8, and how many bytes it takes.
std::pair<std::uint32_t, std::size_t> decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + index]) & 0x3F);
    }
    return {code, length};
}

}  // namespace

int reportError(const CommandContext& context, const Error& error) {
    context.err << "error: " << error.domain << ' ' << error.code << ": "
                << printable(error.message) << '\n';
    return kExitFailure;
}

std::string printable(std::string_view text) {
    const std::string valid = toValidUtf8(text);
    std::string result;
    result.reserve(valid.size());
    for (std::size_t at = 0; at < valid.size();) {
        const auto [code, length] = decodeAt(valid, at);
        if (isTerminalControl(code)) {
            result.push_back(' ');
        } else {
            result.append(valid, at, length);
        }
        at += length;
    }
    return result;
}

}  // namespace corvisto::cli
