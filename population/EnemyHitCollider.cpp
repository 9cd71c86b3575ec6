/*
 * Delivers an enemy's attack to DamageManager when one of its colliders or particles touches
 * something. In Start each component copies its attack from the enemy data through FindEnemyAttack
 * and remembers in hasAttack_ whether there was one; contacts before that deal nothing. The three
 * differ in how they limit repeats: by a list of objects per window, by the attack's interval, or
 * not at all for particles.
 */
#include "population/EnemyHitCollider.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "framework/DataAssetManager.h"
#include "player/DamageManager.h"
#include "world/EffectManager.h"

// Copies the attack into `out` and leaves it untouched on false. A missing data asset, an unknown
// row and an index out of range all give false.
bool FindEnemyAttack(EnemyType enemyType, int attackIndex, EnemyAttack& out) {
    const EnemyDataScriptable* data = DataAssetManager::EnemyData();
    const size_t row = static_cast<size_t>(enemyType);
    if (!data || row >= data->EnemyList.size() || attackIndex < 0) return false;
    const std::vector<EnemyAttack>& list = data->EnemyList[row].EnemyAttackList;
    if (static_cast<size_t>(attackIndex) >= list.size()) return false;
    out = list[static_cast<size_t>(attackIndex)];
    return true;
}

void EnemyHitCollider::Describe(engine::Schema<EnemyHitCollider>& s) {
    HitCollider::Describe(s);
    s.Field("enemyType", &EnemyHitCollider::enemyType);
    s.Field("attackIndex", &EnemyHitCollider::attackIndex);
}

void EnemyHitCollider::Start() {
    hasAttack_ = FindEnemyAttack(enemyType, attackIndex, eAttack);
}

void EnemyHitCollider::Enable() {
    // Emptied before the base opens the collider, so entries from the last window cannot swallow a
    // contact of the new one.
    AttackedObjects.clear();
    HitCollider::Enable();
}

void EnemyHitCollider::Disable() {
    AttackedObjects.clear();
    HitCollider::Disable();
}

void EnemyHitCollider::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject* o = other.owner();
    // Compares objects, not colliders: two colliders on one object count once, and so does leaving
    // and entering again within the window.
    for (const auto& r : AttackedObjects)
        if (r.Get() == o) return;
    AttackedObjects.emplace_back(o);
    if (hasAttack_) DamageManager::DamageFromEnemy(&other, eAttack, transform()->position());
}

void EnemyHitColliderSpecial::Describe(engine::Schema<EnemyHitColliderSpecial>& s) {
    UpdateFromEx::Describe(s);
    s.Field("enemyType", &EnemyHitColliderSpecial::enemyType);
    s.Field("attackIndex", &EnemyHitColliderSpecial::attackIndex);
    s.Field("IsActive", &EnemyHitColliderSpecial::IsActive);
}

void EnemyHitColliderSpecial::Start() {
    hasAttack_ = FindEnemyAttack(enemyType, attackIndex, eAttack);
}

void EnemyHitColliderSpecial::OnTriggerEnter(engine::Collider& other) {
    if (IsActive && hasAttack_) DamageManager::DamageFromEnemy(&other, eAttack, transform()->position());
}

void EnemyHitColliderSpecial::OnTriggerStay(engine::Collider& other) {
    // Contact calls keep coming while the overlap lasts, and this check lets through only attacks
    // with an interval. The pacing is not done here; the interval travels along in eAttack.
    if (IsActive && hasAttack_ && eAttack.DamageInterval > 0)
        DamageManager::DamageFromEnemy(&other, eAttack, transform()->position());
}

void EnemyAttackParticle::Describe(engine::Schema<EnemyAttackParticle>& s) {
    s.Field("enemyType", &EnemyAttackParticle::enemyType);
    s.Field("attackIndex", &EnemyAttackParticle::attackIndex);
}

void EnemyAttackParticle::Start() {
    hasAttack_ = FindEnemyAttack(enemyType, attackIndex, eAttack);
    if (auto* ps = GetComponent<engine::ParticleSystem>()) {
        // The callback holds a Ref instead of a bare pointer and tests it, because the particle
        // system can outlive this component.
        engine::Ref<EnemyAttackParticle> self(this);
        ps->onCollision = [self](engine::ParticleSystem& system, const engine::ParticleCollisionEvent& hit) {
            if (self) self->OnParticleCollision(system, hit);
        };
    }
}

void EnemyAttackParticle::OnParticleCollision(engine::ParticleSystem& system,
                                              const engine::ParticleCollisionEvent& hit) {
    if (!hasAttack_ || !hit.gameObject) return;
    // Particles that meet anything but the deer's hit box only show the impact effect, placed at
    // the struck object's origin.
    if (hit.gameObject->tag() != "DHitBox") {
        if (EffectManager* fx = EffectManager::Instance())
            fx->EffectPlay(eAttack.effectType, hit.gameObject->transform()->position());
        return;
    }
    // Prefers the collider named by the event, then one on the struck object; with neither, no
    // damage is sent.
    if (engine::Collider* c = hit.collider ? hit.collider : hit.gameObject->GetComponent<engine::Collider>())
        DamageManager::DamageFromEnemy(c, eAttack, system.transform()->position());
}
