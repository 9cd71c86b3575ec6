// RaycastVehicle: turns a Rigidbody into a car on ray-cast wheels (Bullet's raycast vehicle,
// behind engine types). Each step every wheel casts a ray down from its top, against its layer
// mask and never against the chassis itself; a spring and damper hold the chassis up and the
// tyre pushes along and across itself up to its grip.
//
// The world owns the vehicle's record and keeps it across rebuilds of the chassis's Bullet body
// (a collider added or changed, the body switched off and on): the wheels are put back on the
// new body before the next step. While the chassis is kinematic, out of the world or the vehicle
// is switched off, the wheels hold nothing and touch nothing. Steering, engine force and brake
// stay as last set. Main thread only; the handle may outlive the world (it then does nothing).
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
namespace detail {
struct VehicleState;
class PhysicsWorldImpl;
}  // namespace detail

struct VehicleWheelSettings {
    Vector3 position;  // the wheel's top (its ray's start), in the chassis object's space
    float radius = 0.4f;
    float suspensionLength = 0.4f;  // travel above the tyre's lowest point
    float stiffness = 30;           // spring, per unit of the chassis's mass
    float damping = 4;              // per unit of the chassis's mass
    float grip = 8;                 // the largest tyre push, per unit of the wheel's load
    uint32_t layerMask = 0xFFFFFFFFu;
    bool front = false;
};

struct VehicleWheelContact {
    bool grounded = false;
    Vector3 point;  // where the ray met the ground
    Vector3 normal;
    float compression = 0;  // 0 fully out, 1 fully in
    float skid = 1;         // 1 the tyre holds; less, it slides
};

class RaycastVehicle {
public:
    explicit RaycastVehicle(Rigidbody& chassis);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    int AddWheel(const VehicleWheelSettings& settings);  // its index
    int wheelCount() const;
    void SetSteering(int wheel, float radians);     // positive turns the wheel's front to the right
    void SetEngineForce(int wheel, float newtons);  // along the wheel; negative drives back
    void SetBrake(int wheel, float impulse);        // most impulse a step takes out of its rolling
    void SetEnabled(bool enabled);
    bool enabled() const;
    bool attached() const;                         // its wheels are on a body in the world
    VehicleWheelContact contact(int wheel) const;  // as of the last step

private:
    friend class detail::PhysicsWorldImpl;
    detail::VehicleState* state_ = nullptr;  // owned by the world while it lives
};

}  // namespace engine
