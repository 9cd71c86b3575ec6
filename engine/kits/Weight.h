// Blend weights of the kits: clamped to [0, 1]; a weight that is not a number counts as 0, so a
// bad value in data switches a solver or a pin off instead of spreading NaN into poses.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine::kits {

inline float Weight01(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }

}  // namespace engine::kits
