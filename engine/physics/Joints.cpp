// The joint components: their fields and setters; the world builds their constraints
// (JointConstraints.cpp).
#include "engine/physics/Joints.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using detail::CheckFinite;
using detail::PhysicsWorldImpl;

void JointLimits::Describe(Schema<JointLimits>& s) {
    s.Field("min", &JointLimits::min);
    s.Field("max", &JointLimits::max);
    s.Field("bounciness", &JointLimits::bounciness);
}
void JointSpring::Describe(Schema<JointSpring>& s) {
    s.Field("spring", &JointSpring::spring);
    s.Field("damper", &JointSpring::damper);
    s.Field("targetPosition", &JointSpring::targetPosition);
}
void JointMotor::Describe(Schema<JointMotor>& s) {
    s.Field("targetVelocity", &JointMotor::targetVelocity);
    s.Field("force", &JointMotor::force);
}

// RemoveJoint returns at once when OnDisable has already taken the joint out, so calling it again
// here does no harm.
Joint::~Joint() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveJoint(*this);
}
void Joint::Describe(Schema<Joint>& s) {
    s.Field("connectedBody", &Joint::connectedBody_);
    s.Field("anchor", &Joint::anchor_);
    s.Field("connectedAnchor", &Joint::connectedAnchor_);
    s.Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_);
    s.Field("axis", &Joint::axis_);
    s.Field("breakForce", &Joint::breakForce_);
    s.Field("breakTorque", &Joint::breakTorque_);
}
// Without a Rigidbody the joint is still registered, but BuildJoint leaves it unbuilt until a body
// is there.
void Joint::OnEnable() {
    if (!GetComponent<Rigidbody>()) Log::Warning("a joint needs a Rigidbody on its object", owner());
    if (auto* w = PhysicsWorldImpl::Current()) w->AddJoint(*this);
}
void Joint::OnDisable() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveJoint(*this);
}
// JointChanged also discards the stored frames, so the rebuild takes them from the bodies' current
// poses. A hinge that has turned 30 degrees reads 0 again after any setter that ends here, and its
// limits count from the new pose. A joint that isn't registered just keeps the value until it is
// enabled.
void Joint::Changed() {
    if (auto* w = PhysicsWorldImpl::Current()) w->JointChanged(*this);
}
void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_.Reset(body);
    Changed();
}
void Joint::SetAnchor(Vector3 a) {
    // A rejected value leaves both the field and the live constraint as they were.
    if (!CheckFinite(a, "anchor", owner())) return;
    anchor_ = a;
    Changed();
}
void Joint::SetConnectedAnchor(Vector3 a) {
    if (!CheckFinite(a, "connected anchor", owner())) return;
    connectedAnchor_ = a;
    // Left on, FrameJoint would overwrite the given point with the place of the joint's own
    // anchor.
    autoConfigureConnectedAnchor_ = false;
    Changed();
}
// The length doesn't matter: the axis is normalized when the frame is built, and a zero axis falls
// back to X.
void Joint::SetAxis(Vector3 a) {
    if (!CheckFinite(a, "axis", owner())) return;
    axis_ = a;
    Changed();
}
// Infinity is a valid value here and means no limit. BuildJoint uses the smaller of force and
// torque, times the step length: 500 and 200 at a step of 0.02 give an impulse threshold of 4.
void Joint::SetBreakForce(float f) {
    breakForce_ = f;
    Changed();
}
void Joint::SetBreakTorque(float t) {
    breakTorque_ = t;
    Changed();
}

void FixedJoint::Describe(Schema<FixedJoint>& s) {
    s.Inherit<Joint>();
}

void HingeJoint::Describe(Schema<HingeJoint>& s) {
    s.Inherit<Joint>();
    s.Field("useLimits", &HingeJoint::useLimits_);
    s.Field("limits", &HingeJoint::limits_);
    s.Field("useSpring", &HingeJoint::useSpring_);
    s.Field("spring", &HingeJoint::spring_);
    s.Field("useMotor", &HingeJoint::useMotor_);
    s.Field("motor", &HingeJoint::motor_);
}
void HingeJoint::SetUseLimits(bool on) {
    useLimits_ = on;
    Changed();
}
// Stored as given; ConfigureHinge clamps both angles to 180 degrees either way and swaps them if
// reversed, so 90 to -45 acts as -45 to 90.
void HingeJoint::SetLimits(JointLimits l) {
    limits_ = l;
    Changed();
}
void HingeJoint::SetUseSpring(bool on) {
    useSpring_ = on;
    Changed();
}
void HingeJoint::SetSpring(JointSpring s) {
    spring_ = s;
    Changed();
}
void HingeJoint::SetUseMotor(bool on) {
    useMotor_ = on;
    Changed();
}
void HingeJoint::SetMotor(JointMotor m) {
    motor_ = m;
    Changed();
}
float HingeJoint::angle() const {
    auto* s = state_;
    // No constraint exists before the first build or between a changed setting and the next step,
    // so the angle reads 0 then.
    if (!s || !s->constraint) return 0;
    // Brings the constraint's angles up to date with the bodies' present poses before one is read.
    s->constraint->calculateTransforms();
    return s->constraint->getAngle(0) * kRad2Deg;
}

// ApplySpring reads these four fields from the component before each step, so changing them needs
// no rebuild. With both distances 0, anchors 2 apart count as stretched by 2.
void SpringJoint::Describe(Schema<SpringJoint>& s) {
    s.Inherit<Joint>();
    s.Field("spring", &SpringJoint::spring_);
    s.Field("damper", &SpringJoint::damper_);
    s.Field("minDistance", &SpringJoint::minDistance_);
    s.Field("maxDistance", &SpringJoint::maxDistance_);
}

}  // namespace engine
