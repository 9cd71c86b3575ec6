/*
 * Throws a physical body and explodes it on contact or timeout. Initialize prepares the body,
 * finds the aim point and calls the subclass's Launch, which turns the offset into a velocity;
 * UpdateMe then watches the flight until Explode returns the object to its pool. An empty
 * rigidbody reference means not in flight, so UpdateMe does nothing before Initialize or after
 * Explode.
 */
#include "world/Grenade.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "player/AreaDamage.h"
#include "world/PoolManager.h"
#include "world/ProjectileManager.h"

void GrenadeBase::Initialize(ProjectileData data) {
    projectileData = std::move(data);
    layerMask = ProjectileManager::projectileLayerMask;
    transform()->SetPosition(projectileData.startPosition);
    owner()->SetLayer(ProjectileManager::projectileLayer);
    // A pooled object may already carry a body, so it is reused and its old velocity cleared.
    engine::Rigidbody* body = owner()->GetComponent<engine::Rigidbody>();
    if (!body) body = owner()->AddComponent<engine::Rigidbody>();
    rigidbody = body;
    body->SetVelocity({});
    body->SetAngularDrag(1);
    // Without a main camera the aim is along the world's forward axis.
    engine::Vector3 aim = transform()->position() + engine::Vector3::Forward() * maxRange;
    if (const engine::Camera* cam = engine::Camera::main())
        aim = cam->transform()->position() + cam->transform()->forward() * maxRange;
    Launch(aim - transform()->position());
}

void Grenade::Launch(engine::Vector3 d) {
    const float length = d.Magnitude();
    // Height is replaced by half the distance: a level offset of 20 gives a climb of about 27
    // degrees.
    engine::Vector3 dir = engine::Vector3{d.x, length * 0.5f, d.z}.Normalized();
    const float g = engine::Physics::gravity().Magnitude();
    // For that level 20 and gravity 9.81, the speed is about 7. Aiming straight down brings the
    // sum near zero, and fabs keeps rounding from making it negative under the root.
    const float speed = 0.5f * std::sqrt(std::fabs(d.y + length) * g);
    engine::Rigidbody* body = rigidbody.Get();
    body->SetVelocity(dir * speed);
    // A random point inside the unit circle.
    float x, y;
    // Points in the square's corners are drawn again, which keeps the spread even over the circle.
    do {
        x = engine::Random::Range(-1.0f, 1.0f);
        y = engine::Random::Range(-1.0f, 1.0f);
    } while (x * x + y * y > 1);
    body->AddTorque(transform()->TransformDirection(engine::Vector3{x, y, 0} * 100));
}

void GLA01::Launch(engine::Vector3 d) {
    const float length = d.Magnitude();
    const float g = engine::Physics::gravity().Magnitude();
    // The same level 20 gives about 14 here, straight along the offset with no added lift.
    const float speed = std::sqrt(std::fabs(d.y + length) * g);
    rigidbody->SetVelocity(d.Normalized() * speed);
}

void GrenadeBase::UpdateMe() {
    engine::Rigidbody* body = rigidbody.Get();
    if (!body) return;
    deltaTime = engine::Time::deltaTime();
    lifeTime -= deltaTime;
    const engine::Vector3 v = body->velocity();
    ray = {transform()->position(), v.Normalized()};
    engine::RaycastHit hit;
    // The ray covers one physics step of travel plus 0.3: at 14 units a second and 0.02 s, 0.58
    // units. An empty mask or a body at rest skips it.
    const bool hitSomething =
        layerMask != 0 && v.SqrMagnitude() > 0 &&
        engine::Physics::Raycast(ray.origin, ray.direction, hit,
                                 v.Magnitude() * engine::Time::fixedDeltaTime() + 0.3f, layerMask);
    if (hitSomething) hitData = ProjectileManager::RayCastHitToHitData(hit);
    if (hitSomething || lifeTime <= 0) Explode();
}

void GrenadeBase::Explode() {
    rigidbody = nullptr;  // once
    AreaDamage::DamageFromDeer(DAttackType::Grenade, 5, transform()->position());
    // Comes last, because the damage above still needs this object's position.
    PoolManager::ReturnObjectToPool(projectileData.templateName, owner());
}
