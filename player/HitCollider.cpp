/*
 * Switches a body part's capsule on and off through one accessor that looks it up on first use;
 * without a capsule both switches do nothing.
 */
#include "player/HitCollider.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"

engine::CapsuleCollider* HitCollider::Capsule() {
    if (!capsuleCollider && owner()) capsuleCollider = owner()->GetComponent<engine::CapsuleCollider>();
    return capsuleCollider.Get();
}

void HitCollider::Enable() {
    if (engine::CapsuleCollider* c = Capsule()) {
        c->SetEnabled(true);
        c->SetTrigger(true);
    }
}

void HitCollider::Disable() {
    if (engine::CapsuleCollider* c = Capsule()) c->SetEnabled(false);
}
