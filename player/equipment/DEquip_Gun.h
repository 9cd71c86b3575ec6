// DEquip_Gun: a worn item that shoots. While Attack is held it fires on the physics step, at most
// once per its row's fire interval (the effect data's gun row for its GunType): a pooled shot from
// the muzzle toward the aim point, a muzzle flash, a shell, a firing sound, a small camera shake,
// the "shot" recoil and a kick backwards on the deer's ragdoll neck. Several muzzles fire in turn.
// The kinds below change one step: a spine part shown with it, a lightning beam that fires no
// shot, spinning barrels, a spread of pellets.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "player/equipment/DEquipment.h"

namespace engine {
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace engine
struct Effect_Gun;
class RayController;
class DEquipChecker;

class DEquip_Gun : public DEquipment {
public:
    template <class S>
    static void Describe(S& s) {
        DEquipment::Describe(s);
        s.Field("DAttackType", &DEquip_Gun::DAttackType);
        s.Field("gunType", &DEquip_Gun::gunType);
        s.Field("FireFXParent", &DEquip_Gun::FireFXParent);
        s.Field("ShellFXParent", &DEquip_Gun::ShellFXParent);
    }

    ::DAttackType DAttackType = ::DAttackType::DesertEagle;
    GunType gunType = GunType::DesertEagle;
    std::vector<engine::Ref<engine::Transform>> FireFXParent;
    std::vector<engine::Ref<engine::Transform>> ShellFXParent;
    std::vector<engine::Ref<engine::ParticleSystem>> FireFXList, ShellFXList;
    const Effect_Gun* effect_Gun = nullptr;
    int currentGunIndex = 0;
    double lastFiredTime = 0;
    engine::Ref<RayController> RayCTRL;
    engine::Ref<DEquipChecker> dEquipChecker;

    void OnEquip() override;
    void OnUnequip() override;
    void Setup();
    virtual void Fire();
    engine::Vector3 FireFXOnly();
    void DeerBlowOff();
    // Where the shot flies: the aim ray's stick point, else the ray's far end (the gun's own
    // position without an aim ray).
    engine::Vector3 AimPoint() const;

    void FixedUpdateMe() override;

private:
    bool effectsBuilt_ = false;
};

class DEquip_AK47 : public DEquip_Gun {};
class DEquip_DesertEagle : public DEquip_Gun {};
class DEquip_GLA01 : public DEquip_Gun {};
class DEquip_MiniGun : public DEquip_Gun {};
class DEquip_Remington : public DEquip_Gun {};
class DEquip_Rpg : public DEquip_Gun {};

// Shows its spine part while worn.
class DEquip_EG01 : public DEquip_Gun {
public:
    static void Describe(engine::Schema<DEquip_EG01>& s);
    engine::Ref<engine::SceneObject> spineEG;
    void OnEquip() override;
    void OnUnequip() override;
};

// A lightning beam while in use, its end on the aim point; no shots leave it.
class DEquip_FT01 : public DEquip_Gun {
public:
    static void Describe(engine::Schema<DEquip_FT01>& s);
    engine::Ref<engine::Transform> lightningEnd, EndOriginalPosition;
    engine::Ref<engine::SceneObject> lightning;
    void OnUnequip() override;
    void Use_Start() override;
    void Use_Finish() override;
    void Fire() override {}
    void UpdateMe() override;

private:
    void ShowBeam(bool shown);
};

// Turns both barrels by `rotate` (local Euler degrees) before every shot.
class DEquip_GAT01 : public DEquip_Gun {
public:
    static void Describe(engine::Schema<DEquip_GAT01>& s);
    engine::Ref<engine::Transform> Barrel_R, Barrel_L;
    engine::Vector3 rotate{0, 0, 30};
    void Fire() override;
};

// One shot with its effects, then bulletCount pellets from the gun itself, each aimed at the
// previous pellet's target moved again by up to `random` on every axis.
class DEquip_SG01 : public DEquip_Gun {
public:
    static void Describe(engine::Schema<DEquip_SG01>& s);
    int bulletCount = 5;
    float random = 5;
    void Fire() override;
};
