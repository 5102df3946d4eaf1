// A small, fast random generator for the expert's sampling and playouts: one 64-bit state, seeded
// once per decision, so a decision is a pure function of what the seat saw and its seed.
#pragma once

#include <cstdint>

namespace ZQ::Expert {

__extension__ using UInt128 = unsigned __int128;

class FastRandom {
public:
    explicit FastRandom(std::uint64_t seed = 1) : _state(seed) {}

    // One step of a weyl sequence folded through a 128-bit product (the wyrand construction).
    std::uint64_t Next() {
        _state += 0xA0761D6478BD642Full;
        const UInt128 t = static_cast<UInt128>(_state) * (_state ^ 0xE7037ED1A0B428DBull);
        return static_cast<std::uint64_t>(t >> 64) ^ static_cast<std::uint64_t>(t);
    }
    // Uniform in [0, n); n > 0.
    int Below(int n) { return static_cast<int>(((Next() >> 32) * static_cast<std::uint64_t>(n)) >> 32); }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }

private:
    std::uint64_t _state;
};

}  // namespace ZQ::Expert
