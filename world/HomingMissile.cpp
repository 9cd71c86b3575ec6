/*
 * Steers the particles of a particle system as rockets: each UpdateMe copies them into
 * m_Particles, gives each a velocity from HomingSteer, tests the space ahead for a hit and writes
 * the batch back. Both components share this scheme and the shot data from DeerRocketData. The
 * buffer is sized from maxParticles at setup, and its length limits how many rockets are read. New
 * velocities take effect just through SetParticles, so a path that returns earlier leaves the
 * rockets as they were.
 */
#include "world/HomingMissile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "world/ProjectileManager.h"

using engine::Vector3;

namespace {
// Spherical interpolation of vectors: the direction turns through the angle between them while
// the length goes linearly.
Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    // The ends exactly (a full turn is the common case: at 60 frames a second the steering's t is 1).
    if (t >= 1) return b;
    // A zero time step ends here and leaves the direction unchanged.
    if (t <= 0) return a;
    const float la = a.Magnitude(), lb = b.Magnitude();
    // A vector this short has no usable direction and dividing by its length would blow up, so the
    // two are blended linearly. A rocket at rest takes this path.
    if (la < engine::kEpsilon || lb < engine::kEpsilon) return Vector3::Lerp(a, b, t);
    const Vector3 ua = a / la, ub = b / lb;
    // Rounding can push the product just past 1, where acos gives NaN.
    const float dot = std::clamp(Vector3::Dot(ua, ub), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    Vector3 dir;
    // Nearly parallel vectors leave almost nothing at right angles to normalise, so a straight
    // blend stands in for the turn.
    if (angle < 1e-4f) {
        dir = Vector3::Lerp(ua, ub, t).Normalized();
    } else {
        // The part of ub at right angles to ua. The two span the plane of the turn: for 90 degrees
        // and t = 0.5, each contributes about 0.707.
        Vector3 ortho = (ub - ua * dot).Normalized();
        // A normalised remainder has squared length 1, so a value under 0.5 means there was none.
        // The axis changes to Right when ua is almost vertical, because its cross product with Up
        // would vanish.
        if (ortho.SqrMagnitude() < 0.5f) {  // opposite: any perpendicular serves
            ortho =
                Vector3::Cross(ua, std::fabs(ua.y) < 0.9f ? Vector3::Up() : Vector3::Right()).Normalized();
        }
        dir = ua * std::cos(angle * t) + ortho * std::sin(angle * t);
    }
    // Length is blended apart from direction: from 10 to 20 at t = 0.5 gives 15.
    return dir * (la + (lb - la) * t);
}

// Compares squares, so the root is taken just for vectors that are too long: length 60 with a
// limit of 50 is scaled by 0.833.
Vector3 ClampLength(Vector3 v, float max) {
    const float sq = v.SqrMagnitude();
    return sq > max * max ? v * (max / std::sqrt(sq)) : v;
}

void DeerRocketData(ProjectileData& data) {
    data.IsDeersAttack = true;
    data.DAttackType = DAttackType::Rocketpods;
    data.HitLayerMask = ProjectileManager::hitLayerMask_FromDeer;
}
}  // namespace

// Adds a multiple of toT to the velocity, turns towards that sum by t and caps the speed. S is a
// divisor and must not be zero, which is why the callers add 0.001 to it.
Vector3 HomingSteer(Vector3 v, Vector3 toT, float S, float speed, float maxSpeed, float homingDelay,
                    float dt) {
    const float d = toT.SqrMagnitude();
    // The pull grows with how far the rocket's squared distance differs from the launcher's and
    // with how well it already faces the target.
    // The cosine between v and toT with one root (0 when either has no direction).
    const float lengths = std::sqrt(v.SqrMagnitude() * d);
    const float facing = lengths > engine::kEpsilon ? Vector3::Dot(v, toT) / lengths : 0.0f;
    // With S = 400 and the rocket halfway, d = 100, so the distance part is 300; flying straight
    // at the target multiplies it by 2.001, giving about 600. The pull is zero at the launcher's
    // distance, and facing directly away leaves a factor of just 0.001.
    const float k = S * std::fabs((S - d) / S) * (facing + 1.001f);
    // Continuing with speed 10, toT is multiplied by about 60; at length 10 that adds 600, far
    // above the default cap of 50, so the target's direction dominates.
    const Vector3 wanted = v + toT * (speed * 0.01f * k);
    // A delay of 1 at 60 frames a second gives 1.67, cut to 1; a delay of 10 gives about 0.17, a
    // gradual turn. The small addend keeps a zero delay from dividing by zero.
    const float t = std::min(1.0f, dt * 100 / (homingDelay + 0.0001f));
    return ClampLength(Slerp(v, wanted, t), maxSpeed);
}

// ---- launcher ----

void HomingMissile::Describe(engine::Schema<HomingMissile>& s) {
    s.Inherit<UpdateFromEx>();
    s.Field("target", &HomingMissile::target);
    s.Field("speed", &HomingMissile::speed);
    s.Field("maxSpeed", &HomingMissile::maxSpeed);
    s.Field("homingDelay", &HomingMissile::homingDelay);
}

void HomingMissile::EnsureSystem() {
    // Called from both Start and Fire, so a shot fired before Start still finds its system and a
    // sized buffer.
    if (m_System) return;
    m_System = owner()->GetComponent<engine::ParticleSystem>();
    // A negative maximum would become a huge size, so it is raised to 0.
    if (m_System) m_Particles.resize(static_cast<size_t>(std::max(0, m_System->maxParticles)));
}

void HomingMissile::Start() {
    EnsureSystem();
    DeerRocketData(projectileData);
}

void HomingMissile::Fire(engine::Collider* newTarget) {
    // The target belongs to the launcher, so a new one also redirects rockets already in flight.
    target = newTarget;
    EnsureSystem();
    if (engine::ParticleSystem* ps = m_System.Get()) ps->Emit(1);
}

void HomingMissile::UpdateMe() {
    engine::Collider* aim = target.Get();
    engine::ParticleSystem* ps = m_System.Get();
    // Without a target the particles are not touched, and rockets in flight are no longer steered.
    if (!aim || !ps) return;
    const int n = ps->GetParticles(m_Particles.data(), static_cast<int>(m_Particles.size()));
    const Vector3 T = aim->bounds().center;
    // Measured from the launcher, not the rocket, so the whole batch shares one value per frame.
    const float S = (transform()->position() - T).SqrMagnitude() + 0.001f;
    const float dt = engine::Time::deltaTime();
    const int ground = engine::Layers::NameToLayer("Ground");
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = m_Particles[static_cast<size_t>(i)];
        p.velocity = HomingSteer(p.velocity, T - p.position, S, speed, maxSpeed, homingDelay, dt);
        particle = p;
        ray = {p.position, p.velocity};
        if (!engine::Physics::Raycast(p.position, p.velocity.Normalized(), rayCastHit, 1,
                                      projectileData.HitLayerMask))
            continue;
        // A ground hit deals no damage and keeps the target, so homing goes on.
        if (rayCastHit.gameObject && rayCastHit.gameObject->layer() == ground) continue;
        hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
        ProjectileManager::ProjectileDamage(projectileData, hitData);
        // Steering stops from the next frame: T is already computed, so the remaining rockets of
        // this batch are still steered and can still hit.
        target = nullptr;
    }
    ps->SetParticles(m_Particles.data(), n);
}

// ---- scene shots with a fixed target ----

void particleHoming::Describe(engine::Schema<particleHoming>& s) {
    s.Inherit<UpdateFromEx>();
    s.Field("target", &particleHoming::target);
    s.Field("speed", &particleHoming::speed);
    s.Field("maxSpeed", &particleHoming::maxSpeed);
    s.Field("homingDelay", &particleHoming::homingDelay);
}

void particleHoming::Start() {
    // With no target set, the shots home on the launcher itself, and S is just the 0.001.
    if (!target) target = transform();
    m_System = owner()->GetComponent<engine::ParticleSystem>();
    if (m_System) m_Particles.resize(static_cast<size_t>(std::max(0, m_System->maxParticles)));
    DeerRocketData(projectileData);
}

void particleHoming::UpdateMe() {
    engine::ParticleSystem* ps = m_System.Get();
    engine::Transform* aim = target.Get();
    if (!ps || !aim) return;
    const int n = ps->GetParticles(m_Particles.data(), static_cast<int>(m_Particles.size()));
    const Vector3 T = aim->position();
    const float S = (transform()->position() - T).SqrMagnitude() + 0.001f;
    const float dt = engine::Time::deltaTime();
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = m_Particles[static_cast<size_t>(i)];
        p.velocity = HomingSteer(p.velocity, T - p.position, S, speed, maxSpeed, homingDelay, dt);
        ray = {p.position, p.velocity};
        // Ground is not excepted here and nothing is cleared after a hit, so a particle whose ray
        // still meets something deals damage again on the next frame.
        if (!engine::Physics::Raycast(p.position, p.velocity.Normalized(), rayCastHit, 1,
                                      projectileData.HitLayerMask))
            continue;
        engine::Log::Print("ヒットした　ミサイル", this);
        hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
        ProjectileManager::ProjectileDamage(projectileData, hitData);
    }
    // Writes back the same n particles that were read, so the steering applies to those that hit
    // as well.
    ps->SetParticles(m_Particles.data(), n);
}
