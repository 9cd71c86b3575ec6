// Enemy guns. LaserSight casts a red line ahead and tells whether it rests on the deer;
// EnemyGun fires by itself while it does, at most once per the gun kind's interval, its
// muzzles in turn. EnemyGunWithoutHit fires at the deer's position when its clip says so,
// once or in a short burst. GunFire and MichinGun push bullet bodies forward at an interval
// while they are on. Shots are the pooled projectiles, carrying one of the enemy's attacks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/time/Routine.h"
#include "framework/DataAssets.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
class Transform;
}  // namespace engine

class EnemyController;

// The muzzle and shell effects of a gun kind under each port, shared by both enemy guns.
struct GunEffects {
    std::vector<engine::Ref<engine::ParticleSystem>> FireFXList;
    std::vector<engine::Ref<engine::ParticleSystem>> ShellFXList;
    Effect_Gun effect_Gun;
    int currentGunIndex = 0;

    void Setup(GunType gunType, const std::vector<engine::Ref<engine::Transform>>& fireParents,
               const std::vector<engine::Ref<engine::Transform>>& shellParents);
    // Muzzle flash, one shell and the firing sound of the next muzzle; then the next muzzle.
    void PlayEffects();
    void Advance();
};

class LaserSight : public UpdateFromEx {
public:
    static void Describe(engine::Schema<LaserSight>& s);

    engine::Ref<engine::Transform> startTransform;
    engine::Ref<engine::Transform> hitPointSphere;
    float maxDistance = 30;
    engine::Ref<engine::LineRenderer> lineRenderer;
    uint32_t IgnoreLayer = 0;
    engine::RaycastHit Hit;
    bool IsHit = false;

    void UpdateMe() override;
};

class EnemyGun : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EnemyGun>& s);

    GunType gunType = GunType::Other;
    int attackIndex = 0;
    engine::Ref<LaserSight> laserSight;
    std::vector<engine::Ref<engine::Transform>> FireFXParent, ShellFXParent;
    engine::Ref<EnemyController> enemyController;
    EnemyAttack enemyAttack;
    GunEffects effects;
    float lastFiredTime = -1e9f;

    void Setup();
    void Fire();

    void Awake() override;
    void UpdateMe() override;

private:
    bool hasAttack_ = false;
};

class EnemyGunWithoutHit : public engine::Component {
public:
    static void Describe(engine::Schema<EnemyGunWithoutHit>& s);

    GunType gunType = GunType::Other;
    int attackIndex = 0;
    std::vector<engine::Ref<engine::Transform>> FireFXParent, ShellFXParent;
    engine::Ref<EnemyController> enemyController;
    EnemyAttack enemyAttack;
    GunEffects effects;
    engine::Ref<engine::Transform> bullet_s;
    bool isRapid = false;
    float rapidFireInterval = 0.1f;
    int rapidCount = 3;

    void Setup();
    void Fire();  // animation event of the shooting clip
    void NormalFire();
    engine::Routine RapidFire(int count);

    void Start() override;
};

// Pushes a new bullet body forward every `fireInterval` while `isFire`.
class GunFire : public UpdateFromEx {
public:
    static void Describe(engine::Schema<GunFire>& s);

    std::string bulletEffect;  // template
    float bulletSpeed = 3000;
    float fireInterval = 0.5f;
    bool isFire = false;
    float nextTime = 0;

    void UpdateMe() override;
};

class MichinGun : public GunFire {
public:
    static void Describe(engine::Schema<MichinGun>& s);
    MichinGun() { isFire = true; }
};

void RegisterEnemyGunComponents();
