/*
 * Passes the contacts of a lasting attack to DamageManager, with the point of the touched bounds
 * nearest to this object. Start reads the attack's row once, and its result decides whether
 * staying contacts count at all.
 */
#include "player/DHitColliderSpecial.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "player/DHitCollider.h"
#include "player/DamageManager.h"

void DHitColliderSpecial::Describe(engine::Schema<DHitColliderSpecial>& s) {
    UpdateFromEx::Describe(s);
    s.Field("dAttackType", &DHitColliderSpecial::dAttackType);
    s.Field("minInterval", &DHitColliderSpecial::minInterval);
    s.Field("IsActive", &DHitColliderSpecial::IsActive);
}

void DHitColliderSpecial::Start() {
    if (owner()) EnsureKinematicBody(*owner(), setRig);
    const DeerAttack* row = DamageManager::AttackRow(dAttackType);
    hasInterval = row && row->DamageInterval > 0;
}

void DHitColliderSpecial::OnTriggerEnter(engine::Collider& other) {
    if (!IsActive) return;
    const float now = static_cast<float>(engine::Time::time());
    // One stamp serves all targets: with 0.1, an enter at 2.00 shuts out a different collider
    // entering at 2.05.
    if (now - lastDamageTime <= minInterval) return;
    lastDamageTime = now;
    Hit(other);
}

void DHitColliderSpecial::OnTriggerStay(engine::Collider& other) {
    // Leaves lastDamageTime alone, so staying contacts neither wait for minInterval nor use it up.
    if (IsActive && hasInterval) Hit(other);
}

void DHitColliderSpecial::Hit(engine::Collider& other) {
    if (!transform()) return;
    DamageManager::DamageFromDeer(&other, dAttackType, other.bounds().ClosestPoint(transform()->position()));
}
