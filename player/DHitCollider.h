// DHitCollider: the deer's one-shot attack collider. Closed until an attack opens it; each
// destructible object and each enemy hit box it touches is hit once per opening.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "player/HitCollider.h"

class DHitCollider : public HitCollider {
public:
    static void Describe(engine::Schema<DHitCollider>& s);

    DAttackType dAttackType = DAttackType::Other;
    std::vector<engine::Ref<engine::SceneObject>> AttackedObjects;  // hit in this opening
    bool setRig = false;

    void Enable() override;  // a new opening: the same objects can be hit again
    void Disable() override;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool AlreadyHit(engine::Collider& other);
};

// A kinematic body for a moving attack collider, when its object has none (trigger contacts
// need a body); once per component.
void EnsureKinematicBody(engine::SceneObject& object, bool& done);
