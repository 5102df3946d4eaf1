/*
 * Serves all random draws from state held per thread: two generators and a queue of scripted
 * floats. Value() uses the script first and then the shared generator, and the float Range goes
 * through it. The integer Range draws from the shared generator directly, so a script does not
 * affect it. After Seed(), FreshSeed() reads the side generator instead of the clock.
 */
#include "core/random.h"

#include <chrono>

namespace ZQ::Core {
namespace {

// The counter keeps seeds apart when two calls on one thread read the same clock value.
std::uint64_t ClockSeed() {
    static thread_local std::uint64_t counter = 0;
    auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return now ^ (0x9E3779B97F4A7C15ull * ++counter);
}

// xoshiro256**: small, fast to seed (matches are reseeded thousands of times a second) and of
// ample quality for shuffles and coin flips.
class Xoshiro256 {
public:
    using result_type = std::uint64_t;
    explicit Xoshiro256(std::uint64_t seed) { this->seed(seed); }
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type(0); }
    // Even seed 0 fills the words with distinct values, so the state is never all zero, from which
    // the generator could only return zeros.
    void seed(std::uint64_t seed) {
        for (auto& word : _s) {  // splitmix64 spreads one seed over the four words
            std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }
    // The result comes from the old state. The order of the updates matters, since later ones read
    // words already changed.
    result_type operator()() {
        const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
        const std::uint64_t t = _s[1] << 17;
        _s[2] ^= _s[0];
        _s[3] ^= _s[1];
        _s[1] ^= _s[2];
        _s[0] ^= _s[3];
        _s[2] ^= t;
        _s[3] = Rotl(_s[3], 45);
        return result;
    }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t _s[4];
};

struct RandomState {
    Xoshiro256 shared{ClockSeed()};
    Xoshiro256 side{ClockSeed()};
    bool seeded = false;
    std::vector<float> script;  // reversed: the next value is at the back
};

RandomState& ThreadRandom() {
    static thread_local RandomState state;
    return state;
}

}  // namespace

float Random::Value() {
    if (!ThreadRandom().script.empty()) {
        const float v = ThreadRandom().script.back();
        ThreadRandom().script.pop_back();
        return v;
    }
    // 24 random bits give every float in [0, 1) on an even grid and never 1.0.
    return static_cast<float>(ThreadRandom().shared() >> 40) * (1.0f / 16777216.0f);
}

// An empty range draws nothing, so the sequence does not move. Range(0, 3) yields 0, 1 or 2.
int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(ThreadRandom().shared);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return minInclusive + Value() * (maxInclusive - minInclusive);
}

void Random::Seed(std::uint64_t seed) {
    ThreadRandom().shared.seed(seed);
    // The XOR gives the side generator a different sequence from the shared one.
    ThreadRandom().side.seed(seed ^ 0xD1B54A32D192ED03ull);
    ThreadRandom().seeded = true;
}

void Random::Script(std::vector<float> values) { ThreadRandom().script.assign(values.rbegin(), values.rend()); }

std::size_t Random::ScriptRemaining() { return ThreadRandom().script.size(); }

std::uint64_t Random::FreshSeed() { return ThreadRandom().seeded ? ThreadRandom().side() : ClockSeed(); }

}  // namespace ZQ::Core
