/*
 * Moves a launched shot and decides when it ends. Initialize places and aims the object, then
 * UpdateMe calls Fly each frame, which looks ahead with a ray, reports a hit or advances the shot,
 * and counts down its lifetime. A hit and an expired lifetime both end in Destroy, which gives the
 * object back to the pool named in the shot's data.
 */
#include "world/Projectile.h"

#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "world/PoolManager.h"
#include "world/ProjectileManager.h"

namespace {
// Walls a bullet passes through before it gives up looking further along one step.
constexpr int kMaxWallsPerStep = 8;
}  // namespace

void Projectile::Initialize(ProjectileData data) {
    projectileData = std::move(data);
    engine::Transform* t = transform();
    t->SetPosition(projectileData.startPosition);
    // The position must be set first, as the aim is taken from it towards a point ten direction
    // lengths ahead.
    t->LookAt(projectileData.startPosition + projectileData.direction * 10);
    t->Rotate({90, 0, 0});  // the shot's local Y axis along the flight
    projectileData.position = t->position();
    owner()->SetLayer(ProjectileManager::projectileLayer);
    InitializeSpecific();
}

void Projectile::Destroy() {
    PoolManager::ReturnObjectToPool(projectileData.templateName, owner());
}

void Projectile::UpdateMe() {
    Fly();
}

void Projectile::Fly() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    ray = {t->position(), projectileData.direction};
    // The ray reaches slightly past the step: at speed 50 and a frame of 0.02 seconds the shot
    // moves 1.0 and looks 1.1 ahead.
    float reach = projectileData.speed * dt + 0.1f;
    engine::Vector3 from = ray.origin;
    for (int i = 0; i < kMaxWallsPerStep && reach > 0; ++i) {
        if (!engine::Physics::Raycast(from, ray.direction, rayCastHit, reach, projectileData.HitLayerMask))
            break;
        if (rayCastHit.gameObject && rayCastHit.gameObject->CompareTag("Wall")) {
            // Through the wall: look on from just past the point where the ray met it.
            const float past = rayCastHit.distance + 0.01f;
            from = from + ray.direction.Normalized() * past;
            // Distances count from the moved start, so the reach shrinks by the same amount. With
            // 1.1 to look and a wall at 0.4, the next ray starts 0.41 further on and covers 0.69.
            reach -= past;
            continue;
        }
        hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
        ProjectileManager::ProjectileDamage(projectileData, hitData);
        Destroy();
        return;
    }
    // Measured from the frame's original position, not from the last wall, so walls do not change
    // how far the shot travels.
    const engine::Vector3 next = ray.origin + projectileData.direction * (projectileData.speed * dt);
    t->SetPosition(next);
    projectileData.position = next;
    projectileData.lifetime -= dt;
    if (projectileData.lifetime <= 0) Destroy();
}

void P01::Describe(engine::Schema<P01>& s) {
    s.Inherit<Projectile>();
    s.Field("stopTime", &P01::stopTime);
    s.Field("waitTime", &P01::waitTime);
}

void P01::Initialize(ProjectileData data) {
    firedTime = engine::Time::time();
    Projectile::Initialize(std::move(data));
}

void P01::UpdateMe() {
    const double since = engine::Time::time() - firedTime;
    // During the halt Fly is skipped entirely, so no ray is cast and the lifetime does not run
    // down. With the defaults the shot hangs from 0.1 to 1 second after launch.
    if (since < stopTime || since > waitTime) Fly();
}
