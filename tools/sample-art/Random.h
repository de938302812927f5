// A tiny seeded generator whose sequence is the same on every platform, so the art is reproducible.
#pragma once

#include <cstdint>

namespace corvisto::art {

/// SplitMix64: standard library distributions differ between implementations, this does not.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    /// A uniformly distributed value in [low, high).
    double uniform(double low, double high);

private:
    std::uint64_t next();

    std::uint64_t m_state;
};

}  // namespace corvisto::art
