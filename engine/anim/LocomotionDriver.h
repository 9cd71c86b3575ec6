// LocomotionDriver: turns a walking speed and a turn angle into an Animator's locomotion
// parameters, for controllers whose state machine walks and turns the body by root motion:
// float "Speed" (damped over speedDampTime) and float "Direction" (the turn, as asked unless
// directionDampTime is set: a turn asked for from straight behind flips sign from frame to
// frame, and damping would sweep it through "straight on"). A parameter the controller does
// not have is left alone.
#pragma once

#include "engine/core/Ref.h"

namespace engine {

class Animator;

class LocomotionDriver {
public:
    LocomotionDriver() = default;
    explicit LocomotionDriver(Animator* animator);

    float speedDampTime = 0.1f;
    float directionDampTime = 0;

    Animator* animator() const { return animator_.Get(); }
    // One frame's wish; damping uses the frame's scaled delta time.
    void Do(float speed, float direction);

private:
    Ref<Animator> animator_;
};

}  // namespace engine
