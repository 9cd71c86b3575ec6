// The deer's body: neck, antlers and ragdoll will live here. For now it carries only what the
// hub and the router reach: the jump request to the body's locomotion controller; the neck,
// ragdoll and get-up calls are not in the game yet and do nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AnimalController;
template <class T>
class Schema;
}  // namespace engine

class HeadController : public engine::Component {
public:
    static void Describe(engine::Schema<HeadController>& s);

    engine::Ref<engine::AnimalController> controller;  // the body's; the first on the object when unset

    void Awake() override;

    void TimeScaleChange(bool /*isZero*/) {}
    void GetButtonDown_Jump();
    void GetButtonDown_Neck() {}
    void GetButtonUp_Neck() {}
    void ActivateRagDoll(bool /*isDead*/) {}
    void DisactivateRagDoll() {}
    void ModifyPuppetPelvisPosition() {}
    void GetUpFinished() {}
};
