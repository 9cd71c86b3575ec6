// Limb goals of a full-body solver: hands and feet reach for goal positions (and turn to goal
// rotations) with their own weights, each limb solved as a two-bone chain (upper, middle, end)
// bending in the plane it already bends in.
//
// Solved in LateUpdate, after the animators, from the pose they wrote. A goal with a `target`
// takes the target's pose every frame; otherwise `position` and `rotation` are used (set them
// from code). Weights 0 leave the limb as animated; out-of-reach goals stretch the limb
// straight toward them. Disabling the component switches all goals off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
template <class T>
class Schema;

struct LimbGoal {
    Ref<Transform> upper;   // upper arm / thigh
    Ref<Transform> middle;  // forearm / shin
    Ref<Transform> end;     // hand / foot
    Ref<Transform> target;  // optional: goal pose from this transform
    Vector3 position;       // world goal when no target
    Quaternion rotation;
    float positionWeight = 0;
    float rotationWeight = 0;
    static void Describe(Schema<LimbGoal>& s);
};

enum class Limb { LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3 };

class FullBodyIK : public Component {
public:
    static void Describe(Schema<FullBodyIK>& s);

    LimbGoal leftHand, rightHand, leftFoot, rightFoot;

    LimbGoal& goal(Limb limb);
    void Solve();

    void LateUpdate() override;

    static void SolveLimb(LimbGoal& g);  // one limb now
};

}  // namespace engine
