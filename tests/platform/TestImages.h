// Bytes that pass the downloader's image check (a PNG signature and noise) for transfer tests.
#pragma once

#include <random>
#include <string>

#include "common/Bytes.h"

namespace corvisto::testing {

/// `size` bytes starting with the PNG signature, the rest noise drawn from `seed`.
inline std::string pngLikeBytes(std::size_t size, unsigned seed = 1) {
    std::string bytes = "\x89PNG\r\n\x1A\n";
    std::mt19937 random(seed);
    while (bytes.size() < size) {
        bytes.push_back(static_cast<char>(random() & 0xFF));
    }
    bytes.resize(size);
    return bytes;
}

inline ByteVector toBytes(const std::string& text) {
    return ByteVector(text.begin(), text.end());
}

}  // namespace corvisto::testing
