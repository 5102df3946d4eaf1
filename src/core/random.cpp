#include "core/random.h"

#include <chrono>

namespace ZQ::Core {
namespace {

std::uint64_t ClockSeed() {
    static thread_local std::uint64_t counter = 0;
    auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return now ^ (0x9E3779B97F4A7C15ull * ++counter);
}

struct RandomState {
    std::mt19937_64 shared{ClockSeed()};
    std::mt19937_64 side{ClockSeed()};
    bool seeded = false;
};

RandomState& State() {
    static thread_local RandomState state;
    return state;
}

}  // namespace

float Random::Value() {
    // 24 random bits give every float in [0, 1) on an even grid and never 1.0.
    return static_cast<float>(State().shared() >> 40) * (1.0f / 16777216.0f);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(State().shared);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return minInclusive + Value() * (maxInclusive - minInclusive);
}

void Random::Seed(std::uint64_t seed) {
    State().shared.seed(seed);
    State().side.seed(seed ^ 0xD1B54A32D192ED03ull);
    State().seeded = true;
}

void Random::SeedFromClock() {
    State().shared.seed(ClockSeed());
    State().side.seed(ClockSeed());
    State().seeded = false;
}

bool Random::IsSeeded() { return State().seeded; }

std::uint64_t Random::FreshSeed() { return State().seeded ? State().side() : ClockSeed(); }

}  // namespace ZQ::Core
