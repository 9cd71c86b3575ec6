// DAddForce: the left stick steers the limp ragdoll. Every frame (only in Ragdoll when it is
// the deer's own) the stick, turned into the camera's view, pushes and rolls its rigid body.
#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Rigidbody;
}

class DAddForce : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DAddForce>& s);

    engine::Ref<engine::Rigidbody> rig;  // the rigid body of its object
    float force = 1000;
    engine::ForceMode forceMode = engine::ForceMode::Force;
    bool isDeersRagdoll = true;  // acts only while the deer is in Ragdoll
    bool enabledForce = true;
    bool enabledTorque = true;

    void Awake() override;
    void UpdateMe() override;
};
