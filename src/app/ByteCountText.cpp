// Kilobytes without a fraction, megabytes with one digit, larger units with two.
#include "app/ByteCountText.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace corvisto {

// Hand-written because neither g_format_size ("1.5 kB", "0 bytes") nor
// QLocale::formattedDataSize gives the required "Zero KB" and per-unit precision.
std::string fileSizeText(std::uint64_t bytes) {
    if (bytes == 0) {
        return "Zero KB";
    }
    if (bytes < 1000) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    struct Unit {
        std::string_view name;
        int digits;
    };
    constexpr std::array<Unit, 5> kUnits{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};
    auto value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    // Move up a unit while the value would print as 1000 or more in the current one.
    while (unit + 1 < kUnits.size() && std::round(value * std::pow(10, kUnits[unit].digits)) >=
                                           1000.0 * std::pow(10, kUnits[unit].digits)) {
        value /= 1000.0;
        ++unit;
    }
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*f", kUnits[unit].digits, value);
    std::string number = buffer.data();
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0') {
            number.pop_back();
        }
        if (number.back() == '.') {
            number.pop_back();
        }
    }
    return number + " " + std::string(kUnits[unit].name);
}

}  // namespace corvisto
