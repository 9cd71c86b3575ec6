// DHitColliderSwitch: on the deer body's Animator object, where its attack clips' events land.
// "_HitColliderEnable" and "_HitColliderDisable" open and close the attack colliders whose body
// part is in the event's HitType mask; HitColliderCloseState closes them all when an attack
// state is left early (a jump cuts the kick short).
#pragma once

#include <vector>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class HitCollider;

class DHitColliderSwitch : public engine::Component {
public:
    static void Describe(engine::Schema<DHitColliderSwitch>& s);

    std::vector<engine::Ref<HitCollider>> HitColliders;

    void _HitColliderEnable(int hitTypeMask);
    void _HitColliderDisable(int hitTypeMask);
    void DisableAll();
};

class HitColliderCloseState : public engine::StateBehaviour {
public:
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};
