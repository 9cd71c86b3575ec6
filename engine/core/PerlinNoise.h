// Smooth 2D gradient noise for wobbles and drifts: PerlinNoise(x, y) gives a value between 0 and
// 1 (about 0.5 on average) that changes smoothly with x and y and repeats every 256 units. The
// same point always gives the same value.
#pragma once

namespace engine::math {

float PerlinNoise(float x, float y);

}  // namespace engine::math
