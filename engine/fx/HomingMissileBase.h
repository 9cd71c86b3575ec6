// HomingMissileBase: a rigid body that seeks a target every physics step. With a target it
// steers (or, when it may lose it and the target is out of range, lets it go); without one it
// looks for a new one. What a target is, what "in range" means and how it steers are the
// derived component's; the base keeps the settings and the state and tells listeners when a
// target is found or lost. With a life time above 0 the missile's object is destroyed after it.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/fx/AnimationCurve.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class HomingMissileBase : public Component {
public:
    template <class S>
    static void Describe(S& s) {
        s.Field("searchRange", &HomingMissileBase::searchRange);
        s.Field("searchAngle", &HomingMissileBase::searchAngle);
        s.Field("canLoseTarget", &HomingMissileBase::canLoseTarget);
        s.Field("guidanceIntensity", &HomingMissileBase::guidanceIntensity);
        s.Field("distanceInfluence", &HomingMissileBase::distanceInfluence);
        s.Field("targetOffset", &HomingMissileBase::targetOffset);
        s.Field("lifeTime", &HomingMissileBase::lifeTime);
    }

    float searchRange = 100;
    float searchAngle = 90;  // degrees, the whole cone
    bool canLoseTarget = true;
    float guidanceIntensity = 1;
    AnimationCurve distanceInfluence = AnimationCurve::Constant(1);
    Vector3 targetOffset;
    float lifeTime = 0;  // seconds; 0: no limit

    Ref<Rigidbody> rigidbody;
    Ref<Transform> target;
    float targetDistance = 0;
    Vector3 steeringDirection;

    std::function<void(Transform&)> onTargetFound;
    std::function<void()> onTargetLost;

    virtual void FindNewTarget() = 0;
    virtual bool IsWithinRange(Vector3 point) const = 0;
    virtual void Steer() = 0;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace engine
