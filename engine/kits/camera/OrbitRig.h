// Orbit rig of nested transforms: the rig's own transform (or `yawPivot`) turns about the
// world up axis, `pitchPivot` (a child) tilts about its local x, and `arm` (the camera's
// parent, under the pitch pivot) sits `distance` behind it on local -z.
//
// The rig writes its angles to the pivots and optionally follows `target` (the fraction
// clamp01(followRate × frame time) per frame; a rate of 0 or less snaps) in LateUpdate;
// `autoUpdate` off leaves both to the caller (Apply, Follow). Pitch stays within
// [minPitch, maxPitch] degrees.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
template <class T>
class Schema;

class OrbitRig : public Component {
public:
    static void Describe(Schema<OrbitRig>& s);

    Ref<Transform> yawPivot;    // empty: this object's transform
    Ref<Transform> pitchPivot;
    Ref<Transform> arm;
    Ref<Transform> target;
    float yaw = 0, pitch = 0;   // degrees
    float minPitch = -45, maxPitch = 75;
    float distance = 3;
    float followRate = 10;
    bool autoUpdate = true;

    void SetAngles(float yawDegrees, float pitchDegrees);
    void Rotate(float yawDelta, float pitchDelta);
    void SetDistance(float d);
    void Apply();                // angles and distance onto the pivots
    void Follow(float dt);       // one follow step toward the target

    void LateUpdate() override;
};

}  // namespace engine
