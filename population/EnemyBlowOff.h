// The trigger that makes an enemy tumble when a path-driven car runs into it, at most once per
// invincibleTime of game time, away from the point where the car touched it.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class EnemyController;

class EnemyBlowOff : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EnemyBlowOff>& s);

    float invincibleTime = 1;
    float lastBlowOffTime = 0;
    engine::Ref<EnemyController> enemyController;

    void blowOff(engine::Vector3 hitPos);

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
