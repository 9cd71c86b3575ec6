// Rigidbody: makes its object move under physics. The colliders on its object and on children
// without a body of their own form the body's shape.
//
// Pose: after each step the body writes its pose to its transform. Setting the transform of a
// dynamic body teleports it at the next step; a kinematic body follows its transform (or
// MovePosition / MoveRotation) and pushes dynamic bodies out of its way. Forces added between
// steps act in the next step. A NaN force, velocity or position is ignored with a log line.
// The body is in the world while it is enabled and its object is active; removing it removes
// its joints and turns its colliders static.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace engine {

namespace detail {
struct BodyState;
class PhysicsWorldImpl;
}  // namespace detail

// Axis freezes, combinable as bits.
enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;
    static void Describe(Schema<Rigidbody>& s);

    float mass() const { return mass_; }
    void SetMass(float m);  // must be positive
    float drag() const { return drag_; }  // linear damping per second
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool k);
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t c);
    // Local centre of mass; automatic (from the colliders) until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vector3 w);
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // A push away from `position` falling off linearly to zero at `radius` (0: no fall-off);
    // `upwardsModifier` lifts the point the push comes from.
    void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    // Kinematic: moves there during the next step. Dynamic: teleports at the next step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorldImpl;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint32_t constraints_ = kFreezeNone;
    bool autoCenterOfMass_ = true;
    Vector3 centerOfMass_;
    // Set before the body exists (data, or calls before the first step).
    Vector3 initialVelocity_;
    Vector3 initialAngularVelocity_;
    detail::BodyState* state_ = nullptr;  // owned by the physics world while registered
};

}  // namespace engine
