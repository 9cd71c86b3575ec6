// Random: the engine's seeded random numbers (one stream for the game, main thread), so a
// headless run with the same seed repeats exactly.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t NextU64();
    static float value();                        // [0, 1)
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
};

}  // namespace engine
