// A destructible object with hit points. Until breakable objects land it refuses every hit
// (GetDamage answers false and changes nothing); the deer's router reads its HP and only hands
// damage to an object whose HP is above 0.
#pragma once

#include "framework/UpdateFromEx.h"

class ObjectHasHealthBar : public UpdateFromEx {
public:
    static void Describe(engine::Schema<ObjectHasHealthBar>& s);

    bool isInvincible = false;
    float Durability = 1;
    float HP = 100;
    bool hasBreak = false;

    // One hit; true when the object took it.
    virtual bool GetDamage(float damage);
    // The router's entry: the interval gate, then the hit; true when the object took it.
    virtual bool GetDamage(float damage, float interval);

    void Awake() override;
};
