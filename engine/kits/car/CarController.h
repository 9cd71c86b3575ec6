// The driving kit's car: an arcade car on the object's Rigidbody, on the physics module's
// RaycastVehicle. Each physics step its wheels (CarWheel, listed in `wheels`; the set is read
// at the first step) find the ground and hold the body up; the left
// stick of CarInput steers (x) and gives throttle or reverse (y) while controls are enabled
// for controller 0. Forward drive stops adding speed at `fullThrottleSpeed`. `Jump` lifts the
// car when a wheel touches the ground and says whether it did. `Disable` lets go for good
// (the wheels stop holding the body up too): a flying car uses it to hand the body over.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class CarWheel;
class RaycastVehicle;
class Rigidbody;
class SkidMarks;
template <class T>
class Schema;

class CarController final : public Component {
public:
    CarController();
    ~CarController() override;
    static void Describe(Schema<CarController>& s);

    std::vector<Ref<CarWheel>> wheels;
    float fullThrottleSpeed = 20;  // m/s the engine drives up to
    float acceleration = 10;       // m/s² at full throttle
    float reverseSpeed = 6;        // m/s backwards at full reverse
    float brake = 14;              // m/s² against the motion when the stick pulls the other way
    float rollingDrag = 3;         // m/s² lost with no throttle
    float maxSteerAngle = 30;      // degrees at full stick
    float grip = 2;                // tyre friction: the largest tyre push per unit of the wheel's load
    float jumpSpeed = 6;           // m/s up on a jump
    Ref<SkidMarks> skidMarks;      // where sliding tyres leave marks; unset: SkidMarks::Active()
    float skidSlip = 4;            // sideways m/s at which a tyre marks the road

    // Signed speed along the car's forward axis, m/s.
    float forwardSpeed() const { return forwardSpeed_; }
    // Speed over the ground, m/s.
    float speed() const;

    void SetControlsEnabled(int controller, bool enabled);
    bool ControlsEnabled(int controller) const;
    void Disable();
    bool disabled() const { return disabled_; }
    bool Jump();  // true when the car left the ground for it
    bool AnyWheelGrounded() const;

    void FixedUpdate() override;

private:
    bool BuildVehicle(Rigidbody& rb);
    void DriveWheel(int index, CarWheel& w, Rigidbody& rb, Vector2 stick, int driveCount, float dt);

    std::unique_ptr<RaycastVehicle> vehicle_;
    std::vector<Ref<CarWheel>> built_;  // the wheels the vehicle was made with, in its order

    uint32_t controls_ = 0;  // bit per controller number
    bool disabled_ = false;
    float forwardSpeed_ = 0;
};

}  // namespace engine
