// HitCollider: an attack collider, a capsule trigger on a body part that is switched on for
// the hit window of an attack. Base of the deer's and the enemies' attack colliders; hitType
// names the body part carrying it.
#pragma once

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class CapsuleCollider;
}

class HitCollider : public UpdateFromEx {
public:
    template <class S>
    static void Describe(S& s) {
        UpdateFromEx::Describe(s);
        s.Field("hitType", &HitCollider::hitType);
        s.Field("capsuleCollider", &HitCollider::capsuleCollider);
    }

    HitType hitType = HitType::Other;
    engine::Ref<engine::CapsuleCollider> capsuleCollider;  // the object's own, found on first use

    engine::CapsuleCollider* Capsule();
    virtual void Disable();
    virtual void Enable();  // on, as a trigger
};
