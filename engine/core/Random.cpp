/*
 * Draws its numbers from one 64-bit state held in the current context, so each draw moves the
 * stream on for later callers and the order of calls shapes the results.
 */
#include "engine/core/Random.h"

#include "engine/core/Context.h"

namespace engine {

namespace {
struct RandomState {
    uint64_t state = 0x9E3779B97F4A7C15ull;
};
uint64_t& State() {
    return Context::Current().Get<RandomState>().state;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    // Seed 0 restores the initial state, the same stream as never seeding.
    State() = seed ^ 0x9E3779B97F4A7C15ull;
}

uint64_t Random::NextU64() {
    // splitmix64: small, fast, and good enough for gameplay.
    uint64_t z = (State() += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24.
float Random::value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>(1ull << 24); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

int Random::Range(int lo, int hi) {
    // Returns without drawing and keeps the modulo below from dividing by zero. Range(3, 7) has
    // span 4 and gives 3 to 6.
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return lo + static_cast<int>(NextU64() % span);
}

}  // namespace engine
