/*
 * Computes SHA-256 digests with OpenSSL and spells them in hexadecimal; the text overload hashes
 * the string's bytes as they are.
 */
#include "platform/ContentHash.h"

#include <openssl/evp.h>

#include <array>

namespace corvisto {

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // The high half of each byte goes first, so 0x3A becomes "3a".
    for (unsigned int index = 0; index < length; ++index) {
        hex.push_back(kHex[digest[index] >> 4]);
        hex.push_back(kHex[digest[index] & 0xF]);
    }
    return hex;
}

std::string sha256Hex(std::string_view text) {
    return sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace corvisto
