#include "platform/Utf8.h"

#include <cstdint>

namespace corvisto {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// The number of continuation bytes a lead byte asks for and the range its first
/// continuation byte must lie in (which rules out overlong forms and surrogates).
struct Lead {
    int needed = -1;
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
};

Lead leadOf(std::uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {1};
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        return {2, static_cast<std::uint8_t>(byte == 0xE0 ? 0xA0 : 0x80),
                static_cast<std::uint8_t>(byte == 0xED ? 0x9F : 0xBF)};
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        return {3, static_cast<std::uint8_t>(byte == 0xF0 ? 0x90 : 0x80),
                static_cast<std::uint8_t>(byte == 0xF4 ? 0x8F : 0xBF)};
    }
    return {};
}

}  // namespace

// Hand-written because GLib's g_utf8_make_valid gives one U+FFFD per ill-formed byte, while
// error texts must read as the platform decoder gives them: one per maximal subpart.
std::string toValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t index = 0;
    while (index < bytes.size()) {
        const auto byte = static_cast<std::uint8_t>(bytes[index]);
        if (byte < 0x80) {
            text.push_back(bytes[index++]);
            continue;
        }
        const Lead lead = leadOf(byte);
        if (lead.needed < 0) {
            text.append(kReplacement);
            ++index;
            continue;
        }
        std::size_t length = 1;
        bool complete = true;
        for (int seen = 0; seen < lead.needed; ++seen, ++length) {
            const std::uint8_t lower = seen == 0 ? lead.lower : 0x80;
            const std::uint8_t upper = seen == 0 ? lead.upper : 0xBF;
            if (index + length >= bytes.size()) {
                complete = false;
                break;
            }
            const auto next = static_cast<std::uint8_t>(bytes[index + length]);
            if (next < lower || next > upper) {
                complete = false;
                break;
            }
        }
        if (complete) {
            text.append(bytes.substr(index, length));
        } else {
            // The bytes read so far form one maximal subpart; the stopping byte starts anew.
            text.append(kReplacement);
        }
        index += length;
    }
    return text;
}

}  // namespace corvisto
