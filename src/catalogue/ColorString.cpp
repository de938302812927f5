/*
 * Turns hex colour texts into Rgba components from 0 to 1 and writes them back. The lenient reader
 * packs the leading digits into one integer and lets the trimmed length decide which bits belong
 * to which channel. The strict reader works through digit pairs and gives nothing at the first bad
 * one. Both rely on the same digit lookup, and no state is kept between calls.
 */
#include "catalogue/ColorString.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace corvisto {
namespace {

// Plain range checks do not depend on the locale and are well defined for negative char values,
// unlike std::isalnum.
bool isAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns -1 for a non-hex character, so callers must test the sign before using the result.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Characters, not bytes: UTF-8 continuation bytes do not start a character.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

double channel(std::uint64_t value, int shift, std::uint64_t mask) {
    return static_cast<double>((value >> shift) & mask);
}

}  // namespace

Rgba parseColorString(std::string_view text) {
    // Only ASCII letters and digits survive at the ends; anything else (including non-ASCII
    // characters, which never form a hex colour) is trimmed.
    while (!text.empty() && !isAsciiAlphanumeric(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && !isAsciiAlphanumeric(text.back())) {
        text.remove_suffix(1);
    }

    // Long runs of digits wrap around; only lengths 3, 6 and 8 use the value, and those fit.
    std::uint64_t value = 0;
    // Reading stops at the first non-hex character, yet the length still counts the whole text:
    // "12G" has length 3 and value 0x12, giving red 0, green 17/255 and blue 34/255.
    for (const char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) {
            break;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }

    switch (characterCount(text)) {
        case 8:
            // Alpha sits in the top byte here, so "80FF0000" is pure red with alpha 128/255.
            return Rgba{channel(value, 16, 0xFF) / 255.0, channel(value, 8, 0xFF) / 255.0,
                        channel(value, 0, 0xFF) / 255.0, channel(value, 24, 0xFF) / 255.0};
        case 6:
            return Rgba{channel(value, 16, 0xFF) / 255.0, channel(value, 8, 0xFF) / 255.0,
                        channel(value, 0, 0xFF) / 255.0, 1.0};
        case 3:
            // Multiplying by 17 doubles a hex digit: A is 10, and 10 * 17 = 170 = 0xAA.
            return Rgba{channel(value, 8, 0xF) * 17.0 / 255.0,
                        channel(value, 4, 0xF) * 17.0 / 255.0,
                        channel(value, 0, 0xF) * 17.0 / 255.0, 1.0};
        default:
            return Rgba{1.0 / 255.0, 1.0 / 255.0, 0.0, 1.0 / 255.0};
    }
}

std::optional<Rgba> parseRgbaHex(std::string_view text) {
    if (text.empty() || text.front() != '#' || (text.size() != 9 && text.size() != 7)) {
        return std::nullopt;
    }
    // Alpha starts at 255 so that the seven-character form, which fills only three channels, comes
    // out opaque.
    std::array<double, 4> channels{0, 0, 0, 255};
    for (std::size_t index = 0; index * 2 + 2 < text.size(); ++index) {
        const int high = hexDigitValue(text[index * 2 + 1]);
        const int low = hexDigitValue(text[index * 2 + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[index] = high * 16 + low;
    }
    return Rgba{channels[0] / 255, channels[1] / 255, channels[2] / 255, channels[3] / 255};
}

std::string formatRgbaHex(const Rgba& color) {
    const auto byte = [](double component) {
        // NaN fails the comparison and ends at 0.
        const double scaled = std::round(component * 255);
        // Clamping comes before the cast because converting an out-of-range double to unsigned is
        // undefined. A component of 0.5 scales to 127.5, rounds to 128 and prints as 80.
        return static_cast<unsigned>(scaled >= 0 ? std::min(scaled, 255.0) : 0.0);
    };
    // Nine characters and the terminating null.
    std::array<char, 10> text{};
    std::snprintf(text.data(), text.size(), "#%02X%02X%02X%02X", byte(color.red), byte(color.green),
                  byte(color.blue), byte(color.alpha));
    return text.data();
}

}  // namespace corvisto
