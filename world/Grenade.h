// Grenades fly as physical bodies towards the point 35 units ahead of the main camera and
// explode by area damage (radius 5) on an impact ray hit or 3 s after launch.
#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "framework/UpdateFromEx.h"
#include "world/ProjectileData.h"

class GrenadeBase : public UpdateFromEx, public IProjectile {
public:
    ProjectileData projectileData;
    HitData hitData;
    uint32_t layerMask = 0;
    engine::Ray ray;
    float deltaTime = 0;
    float lifeTime = 3;
    float maxRange = 35;
    engine::Ref<engine::Rigidbody> rigidbody;

    void Initialize(ProjectileData data) override;
    void UpdateMe() override;
    void Explode();

protected:
    virtual void Launch(engine::Vector3 toAim) = 0;
};

class Grenade : public GrenadeBase {
public:
    static void Describe(engine::Schema<Grenade>& s) { s.Inherit<UpdateFromEx>(); }

protected:
    void Launch(engine::Vector3 toAim) override;
};

// Twice the speed, a flatter path, no spin.
class GLA01 : public GrenadeBase {
public:
    static void Describe(engine::Schema<GLA01>& s) { s.Inherit<UpdateFromEx>(); }

protected:
    void Launch(engine::Vector3 toAim) override;
};
