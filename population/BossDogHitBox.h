// The dog boss's hit boxes and its hologram. A hit box passes a share of each hit (the damage,
// over its durability, over 5) to the dog: the bare dog's without a cap, each police car's up to
// `canDamagePer` in all (after which the car takes nothing at all), the sheep's never. Its own
// HP falls as any breakable's; breaking it tells the dog (a car turns over, the sheep box knocks
// the dog down and mends 3 s later, the bare dog dies). The hologram only spins faster when hit.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "population/BossDog.h"
#include "world/ObjectHasHealthBar.h"

class AutoRotate;

class BossDogHitBox : public ObjectHasHealthBar {
public:
    static void Describe(engine::Schema<BossDogHitBox>& s);

    engine::Ref<BossDog> bossDog;
    BossDogHitType hitType = BossDogHitType::Other;
    bool canDestroy = true;
    float waitNextTime = 3;   // scaled seconds before a broken sheep box mends
    float canDamagePer = 20;  // what a car box may pass to the dog in all
    float damagedPer = 0;     // what it has passed so far

    bool GetDamage(float damage) override;
    using ObjectHasHealthBar::GetDamage;
    void Destroy() override;

private:
    void DamageDog(float amount);
    engine::Tween carTurn_;
};

class BossDogHolo : public ObjectHasHealthBar {
public:
    static void Describe(engine::Schema<BossDogHolo>& s);

    engine::Ref<AutoRotate> autoRotate;
    engine::Vector3 addRotateSpeed;

    bool GetDamage(float damage) override;
    using ObjectHasHealthBar::GetDamage;
};
