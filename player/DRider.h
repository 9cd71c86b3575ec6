// DRider: the deer's rider, on the rider root that vehicles seat. It routes the deer's Mount,
// Jump and Attack presses and the left stick to the creature rider or the vehicle side
// (DVehicleChecker) and keeps the HUD's action button on while a ride is offered or can end.
//
// The creature-riding package is not in the game yet: `creatureRider` is null and every
// question to it answers "no".
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class DVehicleChecker;
namespace engine {
class Transform;
}

// The creature side as the deer sees it. Until creatures can be ridden nothing sets one.
class CreatureRider {
public:
    virtual ~CreatureRider() = default;
    virtual bool Mount() { return false; }  // mounts, dismounts or calls; true for the first two
    virtual bool CanMount() const { return false; }
    virtual bool CanDismount() const { return false; }
    virtual bool IsRiding() const { return false; }
    virtual void AnimalJump() {}
    virtual void AnimalAttack() {}
};

class DRider : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DRider>& s);

    engine::Ref<engine::Transform> characterRigidbody;
    engine::Ref<engine::Transform> riderRigidbody;
    engine::Ref<DVehicleChecker> DVehicleCheckerScript;
    CreatureRider* creatureRider = nullptr;

    virtual bool CanDismount() const;
    virtual bool GetButtonDown_Mount();
    // Death, respawn and out-of-world recovery: leave whatever is ridden, never start a ride
    // (a Mount press would mount a creature that happens to be in reach).
    virtual void ForceDismount();
    virtual void GetButtonDown_Jump();
    virtual void Update_Rider(float stickX, float stickY);
    virtual void GetButtonDown_Attack();
    void Update_UI();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void UpdateMe() override;
};
