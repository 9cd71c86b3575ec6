// Joints link the body on their own object to `connectedBody` (or to the world when it is
// null). A joint needs a Rigidbody on its object; it becomes live at the next step once both
// bodies are in the world, and goes when either body or the joint is removed. A joint whose
// force or torque exceeds its break limit breaks: it is destroyed at the end of the frame.
// Anchors are in the local space of each body's object; with autoConfigureConnectedAnchor
// the connected anchor is where the anchor is when the joint becomes live.
#pragma once

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody;
template <class T>
class Schema;

namespace detail {
struct JointState;
class PhysicsWorldImpl;
}  // namespace detail

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;
    float bounciness = 0;
    static void Describe(Schema<JointLimits>& s);
};

struct JointSpring {
    float spring = 0;          // torque per degree of error
    float damper = 0;
    float targetPosition = 0;  // degrees
    static void Describe(Schema<JointSpring>& s);
};

struct JointMotor {
    float targetVelocity = 0;  // degrees per second
    float force = 0;           // largest torque it may use
    static void Describe(Schema<JointMotor>& s);
};

class Joint : public Component {
public:
    ~Joint() override;
    static void Describe(Schema<Joint>& s);

    Rigidbody* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(Vector3 a);
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector3 a);  // also turns autoConfigureConnectedAnchor off
    Vector3 axis() const { return axis_; }  // hinge axis in the object's local space
    void SetAxis(Vector3 a);
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float f);
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float t);
    bool broken() const { return broken_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void Changed();  // a setting changed: rebuild the joint before the next step

    enum class Type { Fixed, Hinge, Spring };
    virtual Type type() const = 0;

private:
    friend class detail::PhysicsWorldImpl;
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConfigureConnectedAnchor_ = true;
    Vector3 axis_{1, 0, 0};
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    bool broken_ = false;

protected:
    detail::JointState* state_ = nullptr;  // owned by the physics world while registered
};

// Holds both bodies in their relative pose as it was when the joint became live.
class FixedJoint final : public Joint {
public:
    static void Describe(Schema<FixedJoint>& s);

private:
    Type type() const override { return Type::Fixed; }
};

// Free rotation about `axis` through `anchor`, optionally limited, sprung and driven.
class HingeJoint final : public Joint {
public:
    static void Describe(Schema<HingeJoint>& s);

    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on);
    JointLimits limits() const { return limits_; }
    void SetLimits(JointLimits l);
    bool useSpring() const { return useSpring_; }
    void SetUseSpring(bool on);
    JointSpring spring() const { return spring_; }
    void SetSpring(JointSpring s);
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool on);
    JointMotor motor() const { return motor_; }
    void SetMotor(JointMotor m);
    float angle() const;  // degrees from the pose the joint became live in

private:
    friend class detail::PhysicsWorldImpl;
    Type type() const override { return Type::Hinge; }
    bool useLimits_ = false;
    JointLimits limits_;
    bool useSpring_ = false;
    JointSpring spring_;
    bool useMotor_ = false;
    JointMotor motor_;
};

// Pulls the anchors together once they are farther apart than maxDistance, and apart when
// nearer than minDistance; rotation stays free.
class SpringJoint final : public Joint {
public:
    static void Describe(Schema<SpringJoint>& s);

    float spring() const { return spring_; }
    void SetSpring(float k) { spring_ = k; }  // changeable at any time
    float damper() const { return damper_; }
    void SetDamper(float d) { damper_ = d; }
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d) { minDistance_ = d; }
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d) { maxDistance_ = d; }

private:
    friend class detail::PhysicsWorldImpl;
    Type type() const override { return Type::Spring; }
    float spring_ = 10;
    float damper_ = 0.2f;
    float minDistance_ = 0;
    float maxDistance_ = 0;
};

}  // namespace engine
