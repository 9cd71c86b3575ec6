// Turns an animator's root motion into a body's velocity: the horizontal part always, the
// vertical part only when asked (otherwise the body keeps its own, so gravity still acts).
// A frame without time moves nothing (the caller keeps the velocity).
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct RootMotionSettings {
    bool use = false;
    bool useRotation = false;
    bool useVertical = false;
    Vector3 multiplier{1, 1, 1};
};

// False when nothing is to be applied; else `velocity` is the new velocity.
inline bool RootMotionVelocity(const RootMotionSettings& s, Vector3 delta, float deltaTime, float fixedStep,
                               Vector3& velocity) {
    if (!s.use || !(deltaTime > 0) || !(fixedStep > 0)) return false;
    const float vertical = s.useVertical ? s.multiplier.y * delta.y / deltaTime : velocity.y;
    velocity = Vector3{s.multiplier.x * delta.x / deltaTime, vertical, s.multiplier.z * delta.z / deltaTime};
    return true;
}

}  // namespace engine
