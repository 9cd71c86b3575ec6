// Aim solver: turns a chain of bones so that `axis` of the aim transform points at `target`
// (a head looking, a hose or gun arm pointing).
//
// Solved in LateUpdate, after the animators, from the pose they wrote; `IKPositionWeight`
// blends between that pose and the aimed one. The aim transform is the last bone unless set;
// it must be the last bone or a descendant of it. Without a target, or disabled, nothing moves.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
template <class T>
class Schema;

class AimIK : public Component {
public:
    static void Describe(Schema<AimIK>& s);

    std::vector<Ref<Transform>> bones;  // root first
    Ref<Transform> aimTransform;        // empty: the last bone
    Vector3 axis{0, 0, 1};              // the aimed direction in the aim transform's space
    Ref<Transform> target;
    float IKPositionWeight = 1;
    float tolerance = 0.1f;             // degrees
    int maxIterations = 4;

    void SetTarget(Transform* t) { target = t; }
    Transform* GetTarget() const { return target.Get(); }
    void Solve();

    void LateUpdate() override;
};

}  // namespace engine
