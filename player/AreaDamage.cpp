/*
 * Applies one explosion at a point: it looks up the attack's row, plays its effect, gathers the
 * colliders in the sphere and hands the same damage to each target it recognises. An attack
 * without a row does nothing, not even the effect.
 */
#include "player/AreaDamage.h"

#include <array>
#include <span>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "player/DamageManager.h"
#include "player/DeerParts.h"
#include "population/EnemyHitBox.h"
#include "world/EffectManager.h"
#include "world/ObjectHasHealthBar.h"

void AreaDamage::DamageFromDeer(DAttackType dAttackType, float radius, engine::Vector3 position) {
    const DeerAttack* row = DamageManager::AttackRow(dAttackType);
    if (!row) return;
    if (EffectManager* fx = EffectManager::Instance()) fx->EffectPlay(row->effectType, position);
    std::array<engine::Collider*, kMaxTargets> found{};
    // Only the first n entries are filled, so the loop must stop at n and not at the array's size.
    const int n = engine::Physics::OverlapSphereNonAlloc(position, radius,
                                                         std::span<engine::Collider*>(found), layerMask);
    const float damage = static_cast<float>(row->Damage);
    for (int i = 0; i < n; ++i) {
        engine::SceneObject* object = found[static_cast<size_t>(i)]->owner();
        // The health bar is asked first, so an object that has both components is damaged only
        // through it.
        if (auto* destructible = object->GetComponent<ObjectHasHealthBar>())
            destructible->GetDamage(damage);
        else if (auto* hitBox = object->GetComponent<EnemyHitBox>())
            hitBox->GetDamage(damage, row->activateRagdoll);
    }
}
