// One wheel of the driving kit's car, a wheel of its RaycastVehicle: a ray cast down from the
// wheel's transform against `layerMask` finds the ground; a spring and damper hold the body up,
// the tyre grips and drive wheels push. Steering wheels turn their transform's local yaw. The
// car's CarController steps its wheels; a wheel does nothing alone.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Schema;

class CarWheel final : public Component {
public:
    static void Describe(Schema<CarWheel>& s);

    float radius = 0.4f;
    float suspensionLength = 0.4f;  // travel above the tyre's lowest point
    float spring = 30;              // suspension stiffness per unit of the car's mass
    float damper = 4;               // suspension damping per unit of the car's mass
    bool steer = false;
    bool drive = false;
    uint32_t layerMask = 0xFFFFFFFFu;  // what the ground ray hits

    bool grounded() const { return grounded_; }
    Vector3 groundPoint() const { return groundPoint_; }
    float compression() const { return compression_; }  // 0 fully out, 1 fully in
    float slip() const { return slip_; }                // sideways speed at the tyre, m/s

private:
    friend class CarController;
    bool grounded_ = false;
    Vector3 groundPoint_;
    float compression_ = 0;
    float slip_ = 0;
    Quaternion rest_ = Quaternion::Identity();
    bool restKept_ = false;
};

}  // namespace engine
