// Homing rockets that are particles of the launcher's particle system (simulated in world
// space): every frame each live rocket is pulled towards the target and checks a 1-unit ray
// ahead; a hit deals the deer's rocket-pod damage through the projectile hit router.
// HomingMissile aims at a collider and stops steering after its first hit on anything but the
// ground; particleHoming aims at a transform and keeps homing after hits.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "framework/UpdateFromEx.h"
#include "world/ProjectileData.h"

// One rocket's turn towards `toTarget` (the target minus the rocket), with `launcherSqr` the
// squared distance from the launcher to the target plus 0.001; returns the new velocity.
engine::Vector3 HomingSteer(engine::Vector3 velocity, engine::Vector3 toTarget, float launcherSqr,
                            float speed, float maxSpeed, float homingDelay, float dt);

class HomingMissile : public UpdateFromEx {
public:
    static void Describe(engine::Schema<HomingMissile>& s);

    engine::Ref<engine::Collider> target;
    float speed = 10;
    float maxSpeed = 50;
    float homingDelay = 1;
    engine::Ref<engine::ParticleSystem> m_System;
    std::vector<engine::Particle> m_Particles;
    ProjectileData projectileData;
    HitData hitData;
    engine::RaycastHit rayCastHit;
    engine::Ray ray;
    engine::Particle particle;

    // Sets the target and launches one rocket.
    void Fire(engine::Collider* newTarget);
    void Start() override;
    void UpdateMe() override;

private:
    void EnsureSystem();
};

class particleHoming : public UpdateFromEx {
public:
    static void Describe(engine::Schema<particleHoming>& s);

    engine::Ref<engine::Transform> target;
    float speed = 10;
    float maxSpeed = 50;
    float homingDelay = 1;
    engine::Ref<engine::ParticleSystem> m_System;
    std::vector<engine::Particle> m_Particles;
    ProjectileData projectileData;
    HitData hitData;
    engine::RaycastHit rayCastHit;
    engine::Ray ray;

    void Start() override;
    void UpdateMe() override;
};
