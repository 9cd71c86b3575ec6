/*
 * Keeps one opening of an attack collider from hitting the same target twice. Enable empties the
 * list of objects hit and sees to the body that contacts need; OnTriggerEnter then passes a
 * contact to DamageManager unless AlreadyHit finds it in the list.
 */
#include "player/DHitCollider.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/DamageManager.h"
#include "population/EnemyHitBox.h"
#include "world/ObjectHasHealthBar.h"

void EnsureKinematicBody(engine::SceneObject& object, bool& done) {
    if (done) return;
    // Set before the search, so an object that brings its own body is not searched again either.
    done = true;
    if (object.GetComponent<engine::Rigidbody>()) return;
    object.AddComponent<engine::Rigidbody>()->SetKinematic(true);
}

void DHitCollider::Describe(engine::Schema<DHitCollider>& s) {
    HitCollider::Describe(s);
    s.Field("dAttackType", &DHitCollider::dAttackType);
}

void DHitCollider::Awake() {
    HitCollider::Disable();
}

void DHitCollider::Enable() {
    HitCollider::Enable();
    AttackedObjects.clear();
    if (owner()) EnsureKinematicBody(*owner(), setRig);
}

void DHitCollider::Disable() {
    HitCollider::Disable();
}

void DHitCollider::OnTriggerEnter(engine::Collider& other) {
    if (!AlreadyHit(other)) DamageManager::DamageFromDeer(&other, dAttackType);
}

bool DHitCollider::AlreadyHit(engine::Collider& other) {
    // Looks up and records in one step: the first call for an object adds it and returns false,
    // the next returns true.
    auto seen = [this](engine::SceneObject* o) {
        const bool found =
            std::any_of(AttackedObjects.begin(), AttackedObjects.end(),
                        [o](const engine::Ref<engine::SceneObject>& r) { return r.Get() == o; });
        if (!found) AttackedObjects.emplace_back(o);
        return found;
    };
    engine::SceneObject* object = other.owner();
    if (object->GetComponent<ObjectHasHealthBar>() && seen(object)) return true;
    if (auto* hitBox = object->GetComponent<EnemyHitBox>(); hitBox && seen(hitBox->owner())) return true;
    // An object with neither component is not recorded, so each of its contacts goes on to
    // DamageManager.
    return false;
}
