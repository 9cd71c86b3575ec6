/*
 * Each call of Do writes one frame's speed and turn to the bound Animator, or nothing once that
 * reference is empty.
 */
#include "engine/anim/LocomotionDriver.h"

#include "engine/anim/Animator.h"
#include "engine/time/Time.h"

namespace engine {

LocomotionDriver::LocomotionDriver(Animator* animator) : animator_(animator) {}

void LocomotionDriver::Do(float speed, float direction) {
    Animator* a = animator_.Get();
    if (!a) return;
    const float dt = Time::deltaTime();
    if (a->HasParameter("Speed")) a->SetFloat("Speed", speed, speedDampTime, dt);
    if (!a->HasParameter("Direction")) return;
    // A damp time of 0 or less takes the undamped overload.
    if (directionDampTime > 0)
        a->SetFloat("Direction", direction, directionDampTime, dt);
    else
        a->SetFloat("Direction", direction);
}

}  // namespace engine
