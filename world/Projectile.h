// Flight behaviours added to a pooled shot object at launch (and stripped by its pool on
// return). A bullet flies straight, casting a ray one step ahead each frame; what the ray hits
// goes to the projectile hit router and the bullet goes back to its pool. Colliders tagged
// "Wall" do not stop it.
#pragma once

#include "engine/physics/Collision.h"
#include "framework/UpdateFromEx.h"
#include "world/ProjectileData.h"

class Projectile : public UpdateFromEx, public IProjectile {
public:
    static void Describe(engine::Schema<Projectile>& s) { s.Inherit<UpdateFromEx>(); }

    ProjectileData projectileData;
    HitData hitData;
    engine::RaycastHit rayCastHit;
    engine::Ray ray;

    void Initialize(ProjectileData data) override;
    virtual void InitializeSpecific() {}
    virtual void Destroy();
    void UpdateMe() override;

protected:
    void Fly();  // one frame of straight flight
};

class DefaultBullet : public Projectile {
public:
    static void Describe(engine::Schema<DefaultBullet>& s) { s.Inherit<Projectile>(); }
    void InitializeSpecific() override {}
};

class RabbitGun : public Projectile {
public:
    static void Describe(engine::Schema<RabbitGun>& s) { s.Inherit<Projectile>(); }
};

// Halts in the air between `stopTime` and `waitTime` after launch.
class P01 : public Projectile {
public:
    static void Describe(engine::Schema<P01>& s);
    float stopTime = 0.1f;
    float waitTime = 1;
    double firedTime = 0;
    void Initialize(ProjectileData data) override;
    void UpdateMe() override;
};
