// A small, fast random generator for the expert's sampling and playouts: one 64-bit state, seeded
// once per decision, so a decision is a pure function of what the seat saw and its seed.
#pragma once

#include <cstdint>

namespace ZQ::Expert {

class FastRandom {
public:
    explicit FastRandom(std::uint64_t seed = 1) : _state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n); n > 0.
    int Below(int n) { return static_cast<int>(((Next() >> 32) * static_cast<std::uint64_t>(n)) >> 32); }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }

private:
    std::uint64_t _state;
};

}  // namespace ZQ::Expert
