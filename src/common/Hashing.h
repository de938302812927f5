// Combining hashes the way value types here need it (negative zero hashes as zero).
#pragma once

#include <cstddef>
#include <functional>

namespace corvisto {

inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

inline std::size_t hashDouble(double value) {
    return std::hash<double>{}(value == 0.0 ? 0.0 : value);
}

}  // namespace corvisto
