// The homing sheep: a destructible object (the deer can shoot it down) that turns toward the
// deer at `rotSpeed` degrees a second with a Perlin wobble of `noise` degrees. Laid out, it
// turns in place; once launched (`IsActive`) it flies forward at `speed` and ages, and ends
// after `lifeTime` seconds. SheepMissileHitCollider hurts the deer on contact and, when the
// deer took the hit, removes the sheep. SheepMissileState puts an animated object back where
// it stood when its animator state began.
#pragma once

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "population/EnemyHitCollider.h"
#include "world/ObjectHasHealthBar.h"

class SheepMissile : public ObjectHasHealthBar {
public:
    static void Describe(engine::Schema<SheepMissile>& s);

    engine::Ref<engine::Transform> target;  // the deer's hit box
    float speed = 5;
    float rotSpeed = 180;  // degrees a second
    EffectType effect = EffectType::Explosion_S;
    float lifeTime = 10;    // seconds of flight
    bool IsActive = false;  // launched
    engine::Vector2 noise;  // wobble in degrees about the local x and y axes
    float noiseSpeed = 1;
    float random = 0;  // noise seed, drawn at start

    // One frame's turn toward the target: none while paused, at the target or facing it.
    void Turn(float dt, double time);

    void Destroy() override;
    void Awake() override;
    void Start() override;
    void UpdateMe() override;
};

class SheepMissileHitCollider : public EnemyHitColliderSpecial {
public:
    static void Describe(engine::Schema<SheepMissileHitCollider>& s);

    engine::Ref<SheepMissile> sheepMissile;

    void OnTriggerEnter(engine::Collider& other) override;
};

class SheepMissileState : public engine::StateBehaviour {
public:
    engine::Vector3 startPosition;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

void RegisterSheepMissileComponents();
