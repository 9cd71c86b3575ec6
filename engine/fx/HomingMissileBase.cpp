/*
 * Makes one choice each physics step: a held target is steered towards or let go, and without one
 * a search runs, whose find is steered at from the next step.
 */
#include "engine/fx/HomingMissileBase.h"

#include "engine/core/SceneObject.h"

namespace engine {

void HomingMissileBase::Start() {
    if (lifeTime > 0) Destroy(owner(), lifeTime);
}

void HomingMissileBase::FixedUpdate() {
    if (Transform* t = target.Get()) {
        if (canLoseTarget && !IsWithinRange(t->position())) {
            target = nullptr;
            if (onTargetLost) onTargetLost();
            return;
        }
        Steer();
        return;
    }
    FindNewTarget();
    if (Transform* found = target.Get(); found && onTargetFound) onTargetFound(*found);
}

}  // namespace engine
