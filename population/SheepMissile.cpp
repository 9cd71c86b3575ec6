/*
 * Runs the homing sheep from its start to its end. Each update turns it toward the deer; once
 * IsActive is set, the same update also ages it and moves it along its new forward direction. It
 * ends through Destroy, with an effect, or through SheepMissileHitCollider, which removes the
 * object directly. SheepMissileState is independent of both and works on whatever object its
 * animator drives.
 */
#include "population/SheepMissile.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/PerlinNoise.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/time/Time.h"
#include "player/DamageManager.h"
#include "population/EnemyGraphBehaviours.h"
#include "world/EffectManager.h"

using engine::Quaternion;
using engine::Vector3;

void SheepMissile::Describe(engine::Schema<SheepMissile>& s) {
    s.Inherit<ObjectHasHealthBar>();
    s.Field("speed", &SheepMissile::speed);
    s.Field("rotSpeed", &SheepMissile::rotSpeed);
    s.Field("effect", &SheepMissile::effect);
    s.Field("lifeTime", &SheepMissile::lifeTime);
    s.Field("IsActive", &SheepMissile::IsActive);
    s.Field("noise", &SheepMissile::noise);
    s.Field("noiseSpeed", &SheepMissile::noiseSpeed);
}

void SheepMissile::Awake() {
    ObjectHasHealthBar::Awake();
    UpdateOrder(0);  // it flies every frame, unlike the still props of its base
}

void SheepMissile::Start() {
    ObjectHasHealthBar::Start();
    // Without a deer the target stays empty: Turn then does nothing, and a launched sheep flies
    // straight until its lifetime runs out.
    if (engine::Transform* deer = DeerTarget()) target = engine::Ref<engine::Transform>(deer);
    random = static_cast<float>(engine::Random::Range(0, 100));
}

void SheepMissile::Turn(float dt, double time) {
    // A pause would otherwise add the same wobble every frame and spin it in place.
    if (dt <= 0 || !target) return;
    engine::Transform* t = transform();
    const Vector3 d = target->position() - t->position();
    // At the target the difference has no usable direction to look along, so only the wobble is
    // applied.
    if (d.Magnitude() > 1e-5f) {
        const Quaternion look = Quaternion::LookRotation(d);
        const float a = Quaternion::Angle(t->rotation(), look);
        // Facing the deer already: nothing to turn (and no division by a zero angle).
        if (a > 1e-4f) {
            // The share of the remaining angle this frame may cover. At 180 degrees a second and
            // dt 0.02 the step is 3.6 degrees: with 90 left f is 0.04, with 2 left it is capped at
            // 1 so the turn cannot overshoot.
            const float f = std::min(1.0f, rotSpeed * dt / a);
            t->SetRotation(Quaternion::Slerp(t->rotation(), look, f));
        }
    }
    const float s = noiseSpeed * static_cast<float>(time);
    // Swapping the arguments samples the noise along two different lines, so the x and y wobbles
    // do not move together. Subtracting 0.5 lets it swing both ways: p = 0.8 with noise.x = 10
    // gives +3 degrees.
    const float p = engine::math::PerlinNoise(s, random);
    const float q = engine::math::PerlinNoise(random, s);
    t->SetRotation(t->rotation() * Quaternion::Euler((p - 0.5f) * noise.x, (q - 0.5f) * noise.y, 0));
}

void SheepMissile::UpdateMe() {
    if (hasBreak) return;
    const float dt = engine::Time::deltaTime();
    Turn(dt, engine::Time::time());
    // Tested after Turn, so a sheep still laid out keeps facing the deer but neither ages nor
    // moves.
    if (!IsActive) return;
    lifeTime -= dt;
    if (lifeTime < 0) {
        Destroy();
        return;
    }
    engine::Transform* t = transform();
    t->SetPosition(t->position() + t->forward() * (speed * dt));
}

void SheepMissile::Destroy() {
    if (!BeginBreak()) return;
    if (EffectManager* fx = EffectManager::Instance()) fx->EffectPlay(effect, transform()->position());
    owner()->SetActive(false);
    engine::Destroy(owner());
}

// ---------------------------------------------------------------- contact

void SheepMissileHitCollider::Describe(engine::Schema<SheepMissileHitCollider>& s) {
    s.Inherit<EnemyHitColliderSpecial>();
    s.Field("sheepMissile", &SheepMissileHitCollider::sheepMissile);
}

void SheepMissileHitCollider::OnTriggerEnter(engine::Collider& other) {
    if (!IsActive || !hasAttack()) return;
    if (!DamageManager::DamageFromEnemy(&other, eAttack, transform()->position())) return;
    if (SheepMissile* m = sheepMissile.Get()) {
        // Bypasses SheepMissile::Destroy, so a sheep that lands its hit vanishes without playing
        // `effect`.
        m->owner()->SetActive(false);
        engine::Destroy(m->owner());
    }
}

// ---------------------------------------------------------------- animator state

void SheepMissileState::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    startPosition = animator.transform()->position();
}

void SheepMissileState::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    // Relies on OnStateEnter having stored the position on this same behaviour; movement made
    // during the state is dropped.
    animator.transform()->SetPosition(startPosition);
}

void RegisterSheepMissileComponents() {
    engine::ComponentRegistry::Register<SheepMissile>("SheepMissile");
    engine::ComponentRegistry::Register<SheepMissileHitCollider>("SheepMissileHitCollider");
    engine::StateBehaviours::Register<SheepMissileState>("SheepMissileState");
}
