// AnimalLookAt: turns an animal's neck and head towards what it looks at, over the animation.
//
// The look point is `Target` when set; otherwise, while `aim` is on, a point `aimDistance`
// along the view of the main camera (the animal aims where the player looks); otherwise there
// is nothing to look at. While `active` is set and there is a look point, the look weight
// rises to 1 over `blendTime` seconds of game time, else it falls back to 0.
//
// Each LateUpdate (after the animators have posed the bones), the rotation that turns the last
// bone's forward (+Z) towards the look point, limited to `maxAngle` degrees and scaled by the
// weight, is shared out evenly over `bones` (listed from the root of the chain to its end, so
// the end bone turns by the whole of it). A bone that no animation poses gets its own pose back
// before the next turn, so the turn never adds up over frames.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
template <class T>
class Schema;

class AnimalLookAt : public Component {
public:
    static void Describe(Schema<AnimalLookAt>& s);

    bool active = true;   // the look-at is on
    bool aim = true;      // with no target, look where the camera looks
    Ref<Transform> Target;
    std::vector<Ref<Transform>> bones;
    float maxAngle = 80;     // degrees from the end bone's animated forward
    float blendTime = 0.2f;  // seconds to blend in or out
    float aimDistance = 50;  // metres along the camera's view

    float weight() const { return weight_; }
    bool hasLookPoint() const;
    Vector3 lookPoint() const;  // the zero vector when there is none

    void LateUpdate() override;
    void OnDisable() override;

private:
    void RestorePose();

    float weight_ = 0;
    Vector3 lastPoint_;  // where it last looked, kept while it blends out
    std::vector<Quaternion> base_, written_;  // per bone: the animated pose, and ours
};

}  // namespace engine
