// Encoded pictures travel as shared immutable byte buffers, so copying a configuration is cheap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace corvisto {

using ByteVector = std::vector<std::uint8_t>;
using SharedBytes = std::shared_ptr<const ByteVector>;

inline SharedBytes makeSharedBytes(ByteVector bytes) {
    return std::make_shared<const ByteVector>(std::move(bytes));
}

}  // namespace corvisto
