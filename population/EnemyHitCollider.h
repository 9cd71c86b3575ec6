// An enemy's attack colliders: each hands one attack of its kind's row to the deer's damage
// router. EnemyHitCollider is opened for an attack's hit window and tries each object once per
// window; EnemyHitColliderSpecial is live while IsActive and, for attacks with an interval,
// hurts again on lasting contact; EnemyAttackParticle's particles carry the attack.
// An attack index outside the row is a set-up error: the collider deals no damage.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/DataAssets.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"
#include "player/HitCollider.h"

namespace engine {
class ParticleSystem;
struct ParticleCollisionEvent;
}  // namespace engine

// The attack `attackIndex` of row `enemyType`, when both exist.
bool FindEnemyAttack(EnemyType enemyType, int attackIndex, EnemyAttack& out);

class EnemyHitCollider : public HitCollider {
public:
    static void Describe(engine::Schema<EnemyHitCollider>& s);

    EnemyType enemyType = EnemyType::Other;
    int attackIndex = 0;
    EnemyAttack eAttack;
    std::vector<engine::Ref<engine::SceneObject>> AttackedObjects;

    void Disable() override;
    void Enable() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool hasAttack_ = false;
};

class EnemyHitColliderSpecial : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EnemyHitColliderSpecial>& s);

    EnemyType enemyType = EnemyType::Other;
    int attackIndex = 0;
    bool IsActive = true;
    EnemyAttack eAttack;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

protected:
    bool hasAttack() const { return hasAttack_; }

private:
    bool hasAttack_ = false;
};

class EnemyAttackParticle : public engine::Component {
public:
    static void Describe(engine::Schema<EnemyAttackParticle>& s);

    EnemyType enemyType = EnemyType::Other;
    int attackIndex = 0;
    EnemyAttack eAttack;

    void Start() override;
    void OnParticleCollision(engine::ParticleSystem& system, const engine::ParticleCollisionEvent& hit);

private:
    bool hasAttack_ = false;
};
