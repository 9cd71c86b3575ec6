/*
 * Samples the noise along a slanted line to check range, smoothness and repeatability, then its
 * period and special inputs.
 */
#include "engine/core/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::math::PerlinNoise;

TEST(PerlinNoise, StaysBetweenZeroAndOneChangesSmoothlyAndRepeatsItself) {
    // Start at the opposite ends of the range so that the first sample replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 4000; ++i) {
        const float x = i * 0.037f, y = i * 0.011f + 3.3f;
        const float v = PerlinNoise(x, y);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // A step of 0.001 moves the value by little: no jumps between cells.
        EXPECT_LT(std::fabs(PerlinNoise(x + 0.001f, y) - v), 0.01f);
        EXPECT_EQ(PerlinNoise(x, y), v);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 1);
    EXPECT_GT(hi - lo, 0.4f) << "it does vary";
    EXPECT_FLOAT_EQ(PerlinNoise(3, 7), 0.5f) << "lattice points sit at the middle";
    // The pattern repeats every 256 units: 1.3 + 256 = 257.3, and below, -0.7 + 256 = 255.3.
    EXPECT_NEAR(PerlinNoise(1.3f, 2.6f), PerlinNoise(257.3f, 2.6f), 1e-4f);
    EXPECT_NEAR(PerlinNoise(-0.7f, -5.2f), PerlinNoise(255.3f, 250.8f), 1e-4f);
    // NaN gives the middle value instead of spreading.
    EXPECT_EQ(PerlinNoise(std::numeric_limits<float>::quiet_NaN(), 1), 0.5f);
}

}  // namespace
