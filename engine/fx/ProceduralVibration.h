// ProceduralVibration: a restless hover added to an object at run time. Every frame its local
// pose is its resting pose plus a smooth, never-repeating bob and tilt: `baseSpeed` sets how
// fast it moves (1: about a sway a second), `baseRange` how far (1: 5 cm of bob and 1 degree of
// tilt). Whatever else moves the object (a path it drives) moves the resting pose: a pose set
// since the shake's last frame (its position, its rotation, or both) is taken as the new rest. Switched off,
// the object is left at its rest; an object that physics moves (a dynamic Rigidbody) is not shaken.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Schema;

class ProceduralVibration final : public Component {
public:
    static void Describe(Schema<ProceduralVibration>& s);

    float baseSpeed = 1;
    float baseRange = 1;

    // The offset from the rest at game time t, in the parent's space: a bob along y and a tilt.
    void Offset(double t, Vector3& bob, Quaternion& tilt) const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void TakeRest();

    Vector3 restPosition_;
    Quaternion restRotation_ = Quaternion::Identity();
    Vector3 written_;
    Quaternion writtenRotation_ = Quaternion::Identity();
    bool resting_ = true;  // nothing written since the rest was taken
};

}  // namespace engine
