// The damage entry of one enemy body part. Until the enemies' damage lands it refuses every hit
// (GetDamage answers false and changes nothing), so the deer's router plays no effect for it.
// Its controller is the EnemyController among its parents, found while the cache is empty.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class EnemyController;

class EnemyHitBox : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EnemyHitBox>& s);

    engine::Ref<EnemyController> enemyController;
    float Durability = 1;

    EnemyController* EnemyControllerScript();
    // The area damage's form: no interval.
    bool GetDamage(float damage, bool activateRagdoll) { return GetDamage(damage, 0, activateRagdoll); }
    // True when the enemy took the hit.
    virtual bool GetDamage(float damage, float damageInterval, bool activateRagdoll);

    void Awake() override;
};
