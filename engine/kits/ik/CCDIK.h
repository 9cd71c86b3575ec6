// Cyclic-coordinate-descent IK chain: turns the bones of a chain, tip to root, until the last
// bone (the end) reaches `target`.
//
// Solved in LateUpdate, so it sees the pose the animators wrote this frame (the Host runs
// animators before LateUpdate) and its result is what renders. Bones are turned from the pose
// they hold when the solve starts; `IKPositionWeight` blends between that pose (0) and the
// solved one (1). Without a target, or disabled, the chain is left alone. Bones must be listed
// root first and each be a descendant of the one before.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
template <class T>
class Schema;

class CCDIK : public Component {
public:
    static void Describe(Schema<CCDIK>& s);

    std::vector<Ref<Transform>> bones;  // root first; the last is the end
    Ref<Transform> target;
    float IKPositionWeight = 1;
    float tolerance = 0.001f;           // stop once the end is this close
    int maxIterations = 10;

    void SetTarget(Transform* t) { target = t; }
    Transform* GetTarget() const { return target.Get(); }
    void Solve();  // one solve now (LateUpdate calls it)

    void LateUpdate() override;
};

}  // namespace engine
