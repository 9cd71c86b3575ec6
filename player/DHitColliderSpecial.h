// DHitColliderSpecial: the deer's continuous attack collider, armed while IsActive. It damages
// on enter (at most once per minInterval for all colliders together) and, for attack rows with
// an interval, on every physics step of contact, where the target's own interval limits it.
#pragma once

#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

class DHitColliderSpecial : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DHitColliderSpecial>& s);

    DAttackType dAttackType = DAttackType::Other;
    float minInterval = 0.1f;
    float lastDamageTime = 0;
    bool IsActive = true;
    bool hasInterval = false;
    bool setRig = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void Hit(engine::Collider& other);
};
