// Ground probe of a third-person body: one ray straight down, and what it found.
//
// `steep` marks a hit steeper than 45 degrees (the body tilts to it and does not stand);
// `walkable` a hit flatter than the body's own slope limit. Both are false without a hit, and
// `normal` is then straight up. The query sees the world as of the last physics step.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Collider;

struct GroundProbe {
    bool hit = false;
    bool steep = false;     // normal's y below cos 45 degrees
    bool walkable = false;  // normal's y above cos of the slope limit
    Vector3 point;
    Vector3 normal = Vector3::Up();     // the ground's normal when walkable, else straight up
    Vector3 hitNormal = Vector3::Up();  // what the ray hit, whatever its slope
    Collider* collider = nullptr;       // valid until the next physics change only
};

// Casts from `origin` down over `distance` against `layerMask` (triggers ignored).
GroundProbe ProbeGround(Vector3 origin, float distance, uint32_t layerMask, float maxSlopeDegrees);

}  // namespace engine
