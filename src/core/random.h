// The one shared random source of the game. Play seeds it from the clock; tests and the simulator
// seed it for repeatable matches. Each thread has its own source, so simulator threads that run
// matches side by side never disturb one another's sequences.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace ZQ::Core {

class Random {
public:
    // Uniform float in [0, 1).
    static float Value();
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);

    // Makes this thread's sequence repeatable from here on.
    static void Seed(std::uint64_t seed);

    // A seed for a fresh, separate generator (the deck's shuffle): from the clock in play, from a
    // side sequence when seeded, so shuffles are repeatable without consuming the shared sequence.
    static std::uint64_t FreshSeed();

    // Tests script the next draws of Value() (and so of the float Range) to reach chosen branches;
    // once the script runs out the ordinary sequence resumes.
    static void Script(std::vector<float> values);
    static std::size_t ScriptRemaining();
    static void ClearScript() { Script({}); }
};

}  // namespace ZQ::Core
