// Joints on the world side: a six-axis constraint per fixed or hinge joint, and our own force
// for springs.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::detail {

namespace {
// Builds a rotation whose X axis is `axis` (for hinge frames).
btMatrix3x3 BasisWithX(btVector3 axis) {
    axis.safeNormalize();
    if (axis.length2() < 0.5f) axis = btVector3(1, 0, 0);
    btVector3 y, z;
    btPlaneSpace1(axis, y, z);
    return btMatrix3x3(axis.x(), y.x(), z.x(), axis.y(), y.y(), z.y(), axis.z(), y.z(), z.z());
}

btTransform ObjectFrame(const Transform* t) {
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}
}  // namespace

void PhysicsWorldImpl::AddJoint(Joint& j) {
    if (j.state_ || shuttingDown_) return;
    auto owned = std::make_unique<JointState>();
    owned->joint = &j;
    owned->ref.Reset(&j);
    owned->wantsConnected = j.connectedBody_.Get() != nullptr;
    j.state_ = owned.get();
    joints_.push_back(std::move(owned));
}

void PhysicsWorldImpl::RemoveJoint(Joint& j) {
    JointState* s = j.state_;
    if (!s) return;
    DropJoint(*s);
    j.state_ = nullptr;
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](auto& p) { return p.get() == s; });
    if (it != joints_.end()) joints_.erase(it);
}

void PhysicsWorldImpl::JointChanged(Joint& j) {
    if (JointState* s = j.state_) {
        if (j.connectedBody_.Get()) s->wantsConnected = true;
        DropJoint(*s);
        s->dirty = true;
        s->framed = false;
    }
}

void PhysicsWorldImpl::DropJoint(JointState& j) {
    if (j.constraint) world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.a && j.a->body) j.a->body->activate(true);
    if (j.b && j.b->body) j.b->body->activate(true);
    j.a = j.b = nullptr;
}

void PhysicsWorldImpl::BuildJoint(JointState& js) {
    Joint* j = js.ref.Get();
    if (!j) return;
    Rigidbody* own = j->GetComponent<Rigidbody>();
    BodyState* a = own ? own->state_ : nullptr;
    Rigidbody* other = j->connectedBody_.Get();
    BodyState* b = other ? other->state_ : nullptr;
    if (!a || !a->body || (js.wantsConnected && (!b || !b->body)) || a == b) return;
    js.dirty = false;
    js.a = a;
    js.b = b;
    if (!js.framed) FrameJoint(js, *j, *own, other);
    // Bullet's body frame sits at the centre of mass.
    btTransform frameA = btTransform(btMatrix3x3::getIdentity(), -a->com) * js.objectFrameA;
    btTransform frameB =
        b ? btTransform(btMatrix3x3::getIdentity(), -b->com) * js.objectFrameB : js.objectFrameB;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    if (j->type() == Joint::Type::Spring) {
        BuildSpringConstraint(js, frameA, frameB);
        return;
    }
    js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, bodyB, frameA, frameB);
    auto& c = *js.constraint;
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    c.setAngularLowerLimit(btVector3(0, 0, 0));
    c.setAngularUpperLimit(btVector3(0, 0, 0));
    if (j->type() == Joint::Type::Hinge) ConfigureHinge(c, static_cast<const HingeJoint&>(*j));
    float limit = std::min(j->breakForce_, j->breakTorque_);
    if (std::isfinite(limit)) c.setBreakingImpulseThreshold(std::max(0.0f, limit) * lastDt_);
    world_->addConstraint(&c, true);
    a->body->activate(true);
    if (b) b->body->activate(true);
}

// The joint's frames are fixed in each object's space the first time it is built, so a body
// rebuilt later (a collider added or removed) keeps the same joint.
void PhysicsWorldImpl::FrameJoint(JointState& js, Joint& j, const Rigidbody& own, const Rigidbody* other) {
    const Transform* ta = own.transform();
    Vector3 anchorWorld = ta->TransformPoint(j.anchor_);
    Vector3 connectedWorld;
    if (j.autoConfigureConnectedAnchor_) {
        connectedWorld = anchorWorld;
        j.connectedAnchor_ = other ? other->transform()->InverseTransformPoint(anchorWorld) : anchorWorld;
    } else {
        connectedWorld = other ? other->transform()->TransformPoint(j.connectedAnchor_) : j.connectedAnchor_;
    }
    btMatrix3x3 basis = BasisWithX(ToBt(ta->TransformDirection(j.axis_)));
    js.objectFrameA = ObjectFrame(ta).inverse() * btTransform(basis, ToBt(anchorWorld));
    btTransform worldB(basis, ToBt(connectedWorld));
    js.objectFrameB = other ? ObjectFrame(other->transform()).inverse() * worldB : worldB;
    js.framed = true;
}

void PhysicsWorldImpl::BuildSpringConstraint(JointState& js, const btTransform& frameA,
                                             const btTransform& frameB) {
    js.localA = frameA.getOrigin();
    js.localB = frameB.getOrigin();
    if (!js.b) return;
    // The spring force is ours; a constraint with every axis free only keeps the two bodies
    // from colliding with each other, as with the other joints.
    js.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*js.a->body, *js.b->body, frameA, frameB);
    js.constraint->setLinearLowerLimit(btVector3(1, 1, 1));
    js.constraint->setLinearUpperLimit(btVector3(-1, -1, -1));
    js.constraint->setAngularLowerLimit(btVector3(1, 1, 1));
    js.constraint->setAngularUpperLimit(btVector3(-1, -1, -1));
    world_->addConstraint(js.constraint.get(), true);
}

// The hinge turns about the frame's X axis (angular axis 3 of the constraint).
void PhysicsWorldImpl::ConfigureHinge(btGeneric6DofSpring2Constraint& c, const HingeJoint& h) {
    if (h.useLimits_) {
        float lo = std::clamp(h.limits_.min, -180.0f, 180.0f) * kDeg2Rad;
        float hi = std::clamp(h.limits_.max, -180.0f, 180.0f) * kDeg2Rad;
        if (lo > hi) std::swap(lo, hi);
        c.setLimit(3, lo, hi);
        c.setBounce(3, std::clamp(h.limits_.bounciness, 0.0f, 1.0f));
    } else {
        c.setLimit(3, 1, -1);  // lower above upper: free
    }
    if (h.useSpring_) {
        c.enableSpring(3, true);
        c.setStiffness(3, std::max(0.0f, h.spring_.spring));
        c.setDamping(3, std::max(0.0f, h.spring_.damper));
        c.setEquilibriumPoint(3, h.spring_.targetPosition * kDeg2Rad);
    }
    if (h.useMotor_) {
        c.enableMotor(3, true);
        c.setTargetVelocity(3, h.motor_.targetVelocity * kDeg2Rad);
        c.setMaxMotorForce(3, std::max(0.0f, h.motor_.force));
    }
}

void PhysicsWorldImpl::ApplySpring(JointState& js) {
    if (js.dirty || !js.a || !js.a->body) return;
    auto* sj = static_cast<SpringJoint*>(js.joint);
    btRigidBody& A = *js.a->body;
    btRigidBody* B = js.b ? js.b->body.get() : nullptr;
    btVector3 pa = A.getWorldTransform() * js.localA;
    btVector3 pb = B ? B->getWorldTransform() * js.localB : js.localB;
    btVector3 d = pb - pa;
    float dist = d.length();
    float lo = std::max(0.0f, std::min(sj->minDistance_, sj->maxDistance_));
    float hi = std::max(sj->minDistance_, sj->maxDistance_);
    float stretch = dist > hi ? dist - hi : dist < lo ? dist - lo : 0.0f;
    if (stretch == 0 || dist < 1e-6f) return;
    btVector3 dir = d / dist;
    btVector3 ra = pa - A.getCenterOfMassPosition();
    btVector3 rbv = B ? pb - B->getCenterOfMassPosition() : btVector3(0, 0, 0);
    btVector3 va = A.getVelocityInLocalPoint(ra);
    btVector3 vb = B ? B->getVelocityInLocalPoint(rbv) : btVector3(0, 0, 0);
    float along = (vb - va).dot(dir);
    // An explicit spring is stable only while k * dt^2 / m stays below about 1; stiffer
    // settings are clamped there, which still holds the distance within a few millimetres.
    float invMass = A.getInvMass() + (B ? B->getInvMass() : 0.0f);
    if (invMass <= 0) return;
    float dt = lastDt_;
    float k = std::min(std::max(0.0f, sj->spring_), 0.8f / (invMass * dt * dt));
    float c = std::min(std::max(0.0f, sj->damper_), 0.8f / (invMass * dt));
    btVector3 f = dir * (k * stretch + c * along);
    if (!std::isfinite(f.x()) || !std::isfinite(f.y()) || !std::isfinite(f.z())) return;
    A.applyForce(f, ra);
    if (B) B->applyForce(-f, rbv);
    if (A.isActive() || (B && B->isActive())) {
        A.activate();
        if (B) B->activate();
    }
}

// Before each step: joints whose bodies are back are built; springs add their force.
void PhysicsWorldImpl::PrepareJoints() {
    for (auto& j : joints_) {
        if (j->dirty && !j->constraint) BuildJoint(*j);
        if (j->joint && j->a && j->joint->type() == Joint::Type::Spring) ApplySpring(*j);
    }
}

// After each step: a joint whose constraint broke is destroyed, marked broken.
void PhysicsWorldImpl::DropBrokenJoints() {
    for (auto& j : joints_) {
        if (!j->constraint || j->constraint->isEnabled()) continue;
        DropJoint(*j);
        j->dirty = false;
        if (Joint* joint = j->ref.Get()) {
            joint->broken_ = true;
            Destroy(joint);
        }
    }
}

}  // namespace engine::detail
