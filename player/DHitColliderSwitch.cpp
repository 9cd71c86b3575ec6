/*
 * Opens and closes the listed attack colliders, either by a mask of hit types or all together.
 * HitColliderCloseState finds the switch on the animator's own object and closes the list through
 * it.
 */
#include "player/DHitColliderSwitch.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "player/HitCollider.h"

void DHitColliderSwitch::Describe(engine::Schema<DHitColliderSwitch>& s) {
    s.Field("HitColliders", &DHitColliderSwitch::HitColliders);
}

void DHitColliderSwitch::_HitColliderEnable(int hitTypeMask) {
    for (const auto& ref : HitColliders)
        if (HitCollider* c = ref.Get(); c && HasHitType(hitTypeMask, c->hitType)) c->Enable();
}

void DHitColliderSwitch::_HitColliderDisable(int hitTypeMask) {
    for (const auto& ref : HitColliders)
        if (HitCollider* c = ref.Get(); c && HasHitType(hitTypeMask, c->hitType)) c->Disable();
}

// Takes no mask, so it also closes colliders that a different clip's event opened.
void DHitColliderSwitch::DisableAll() {
    for (const auto& ref : HitColliders)
        if (HitCollider* c = ref.Get()) c->Disable();
}

void HitColliderCloseState::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    // Runs on a normal end of the state as well as an early one.
    if (auto* sw = animator.owner()->GetComponent<DHitColliderSwitch>()) sw->DisableAll();
}
