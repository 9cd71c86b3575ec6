// The shot factory: one pool per projectile kind, built when the scene starts; a launch takes
// an object from the kind's pool, adds the flight behaviour its gun kind chooses and sends it
// from a start point towards an aim point. The hit router hands what a shot hits to the damage
// router, in the deer's direction or the enemies'; when nothing takes the damage it shows the
// attack's effect at the hit point itself.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "world/ProjectileData.h"

class ProjectileManager {
public:
    static constexpr uint32_t hitLayerMask_FromDeer =
        engine::LayerMask::Of(0) | engine::LayerMask::Of(19) | engine::LayerMask::Of(29);
    static constexpr uint32_t hitLayerMask_FromEnemy =
        engine::LayerMask::Of(0) | engine::LayerMask::Of(18) | engine::LayerMask::Of(29);
    static constexpr int projectileLayer = 0;
    static constexpr uint32_t projectileLayerMask = 0;  // grenades' impact ray: no layers

    static void Initialize();
    // A deer shot.
    static void AddProjectile(DAttackType dAttackType, GunType gunType, engine::Vector3 from,
                              engine::Vector3 to);
    // An enemy shot; a `speed` of 0 keeps the default.
    static void AddProjectile(const EnemyAttack& eAttack, GunType gunType, engine::Vector3 from,
                              engine::Vector3 to, float speed);
    static void AddProjectile(GunType gunType, ProjectileData data, engine::Vector3 from, engine::Vector3 to);

    static HitData RayCastHitToHitData(const engine::RaycastHit& hit);
    static void ProjectileDamage(const ProjectileData& data, const HitData& hit);

    // The template and pool of a gun kind's shots.
    static const char* TemplateOf(GunType gunType);
};

// The impact pools, beside the shots' (nothing takes from them yet).
class ImpactManager {
public:
    static void Initialize();
    static engine::SceneObject* impactHolder();
};
