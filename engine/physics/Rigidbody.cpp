// The Rigidbody component: its fields, and forces and velocities passed to its Bullet body
// (the world builds it: Bodies.cpp).
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using detail::CheckFinite;
using detail::FromBt;
using detail::PhysicsWorldImpl;
using detail::ToBt;

// The world is told while the fields are still alive, because RemoveBody takes the component
// itself. With no current world there is nothing to leave.
Rigidbody::~Rigidbody() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveBody(*this);
}

// The names are bound to the private fields directly, so the checks in the setters don't run for
// described data; OnEnable tests the mass again for that reason. The two velocity names lead to
// the initial values, not to the live ones of a built body.
void Rigidbody::Describe(Schema<Rigidbody>& s) {
    s.Field("mass", &Rigidbody::mass_);
    s.Field("drag", &Rigidbody::drag_);
    s.Field("angularDrag", &Rigidbody::angularDrag_);
    s.Field("useGravity", &Rigidbody::useGravity_);
    s.Field("isKinematic", &Rigidbody::isKinematic_);
    s.Field("constraints", &Rigidbody::constraints_);
    s.Field("automaticCenterOfMass", &Rigidbody::autoCenterOfMass_);
    s.Field("centerOfMass", &Rigidbody::centerOfMass_);
    s.Field("velocity", &Rigidbody::initialVelocity_);
    s.Field("angularVelocity", &Rigidbody::initialAngularVelocity_);
}

// The test is written as !(mass_ > 0) so that NaN fails too, since every ordered comparison with
// NaN is false. The mass is repaired before AddBody, so the world receives a positive, finite
// value.
void Rigidbody::OnEnable() {
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        Log::Error("rigidbody mass must be a positive number; using 1", owner());
        mass_ = 1;
    }
    if (auto* w = PhysicsWorldImpl::Current()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveBody(*this);
}

namespace {
btRigidBody* BodyOf(const detail::BodyState* s) {
    return s ? s->body.get() : nullptr;
}
// The Bullet body, built now if it is new or changed, so forces given right after a body is
// created or reshaped (a shot spawned and pushed) are not lost.
btRigidBody* LiveBody(detail::BodyState* s) {
    // A missing body and one marked dirty both trigger the sync. The pointer is read again
    // afterwards, since the sync may have replaced the body, and it can still be null, so callers
    // must test it.
    if (s && (!s->body || s->dirty))
        if (auto* w = PhysicsWorldImpl::Current()) w->SyncTransformsIfDirty();
    return BodyOf(s);
}
void Changed(Rigidbody& rb) {
    if (auto* w = PhysicsWorldImpl::Current()) w->BodyChanged(rb);
}
}  // namespace

// A bad value leaves the old mass in place, unlike OnEnable, which falls back to 1.
void Rigidbody::SetMass(float m) {
    if (!(m > 0) || !std::isfinite(m)) {
        Log::Error("rigidbody mass must be a positive number", owner());
        return;
    }
    mass_ = m;
    Changed(*this);
}
void Rigidbody::SetDrag(float d) {
    // Negative drag becomes 0. So does NaN, because std::max returns its first argument when the
    // comparison is false; swapping the arguments would let NaN through.
    drag_ = std::max(0.0f, d);
    Changed(*this);
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    Changed(*this);
}
void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    Changed(*this);
    // A sleeping body isn't simulated, so without the wake-up one resting in mid-air would stay
    // there after gravity is switched on.
    WakeUp();
}
void Rigidbody::SetKinematic(bool k) {
    // Setting the same value again returns early, so the world isn't told of a change that didn't
    // happen.
    if (k == isKinematic_) return;
    isKinematic_ = k;
    Changed(*this);
}
void Rigidbody::SetConstraints(uint32_t c) {
    constraints_ = c;
    Changed(*this);
}

// Once the body is built the answer is the centre in use, automatic or set. Before that it is only
// the stored field, which doesn't yet reflect the colliders.
Vector3 Rigidbody::centerOfMass() const {
    if (state_ && state_->built) return FromBt(state_->com);
    return centerOfMass_;
}
// Setting a centre also ends automatic mode, until ResetCenterOfMass turns it on again. Marking
// the state dirty and syncing here applies the change during the call instead of leaving it to the
// next step. Without a state only the fields change.
void Rigidbody::SetCenterOfMass(Vector3 local) {
    if (!CheckFinite(local, "centre of mass", owner())) return;
    centerOfMass_ = local;
    autoCenterOfMass_ = false;
    if (auto* w = PhysicsWorldImpl::Current(); w && state_) {
        state_->dirty = true;
        w->BodyChanged(*this);
        w->SyncTransforms();
    }
}
void Rigidbody::ResetCenterOfMass() {
    autoCenterOfMass_ = true;
    if (auto* w = PhysicsWorldImpl::Current(); w && state_) {
        state_->dirty = true;
        w->SyncTransforms();
    }
}
// Without a body the stored local centre is carried into world space through the transform.
Vector3 Rigidbody::worldCenterOfMass() const {
    if (auto* b = BodyOf(state_)) return FromBt(b->getCenterOfMassPosition());
    return transform()->TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::velocity() const {
    if (auto* b = BodyOf(state_)) return FromBt(b->getLinearVelocity());
    return initialVelocity_;
}
// With a body the value goes straight to Bullet; without one it is kept in initialVelocity_, which
// velocity() then returns, so a read after a write agrees in both cases.
void Rigidbody::SetVelocity(Vector3 v) {
    if (!CheckFinite(v, "velocity", owner())) return;
    if (auto* b = LiveBody(state_)) {
        b->setLinearVelocity(ToBt(v));
        // Only a non-zero velocity wakes the body, so zeroing one that sleeps doesn't disturb it.
        if (v.SqrMagnitude() > 0) b->activate(true);
    } else {
        initialVelocity_ = v;
    }
}
Vector3 Rigidbody::angularVelocity() const {
    if (auto* b = BodyOf(state_)) return FromBt(b->getAngularVelocity());
    return initialAngularVelocity_;
}
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!CheckFinite(w, "angular velocity", owner())) return;
    if (auto* b = LiveBody(state_)) {
        b->setAngularVelocity(ToBt(w));
        if (w.SqrMagnitude() > 0) b->activate(true);
    } else {
        initialAngularVelocity_ = w;
    }
}
Vector3 Rigidbody::position() const {
    return transform()->position();
}
Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

// Force and Acceleration add to the force Bullet applies over the next step, while the impulse
// modes change the velocity at once. The two mass-independent modes multiply by the mass to cancel
// Bullet's division: with mass 2, an acceleration of 3 becomes a force of 6, which yields 3 again.
// Kinematic bodies ignore all of them.
void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (!CheckFinite(f, "force", owner())) return;
    btRigidBody* b = LiveBody(state_);
    if (!b || isKinematic_) return;
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(v * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(v * mass_);
            break;
    }
    // Bullet's apply calls don't wake a body, so a sleeping one would not respond without this.
    b->activate(true);
}
// Only the direction is turned from local to world axes; checks and modes are those of AddForce.
void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) {
    AddForce(transform()->TransformDirection(f), mode);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (!CheckFinite(t, "torque", owner())) return;
    btRigidBody* b = LiveBody(state_);
    if (!b || isKinematic_) return;
    btVector3 v = ToBt(t);
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
    // Mass-independent modes scale by the inertia (inverse of the inverse tensor where defined).
    auto scaled = [&](btVector3 x) {
        // With an inverse inertia of 0.5 about an axis, an angular acceleration of 3 becomes a
        // torque of 6, which Bullet turns back into 3. A near-zero determinant has no usable
        // inverse, so the value passes unscaled.
        btScalar det = inertia.determinant();
        return std::fabs(det) > 1e-12f ? inertia.inverse() * x : x;
    };
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(v);
            break;
        case ForceMode::Acceleration:
            b->applyTorque(scaled(v));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(v);
            break;
        case ForceMode::VelocityChange:
            b->applyTorqueImpulse(scaled(v));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 position, ForceMode mode) {
    if (!CheckFinite(f, "force", owner()) || !CheckFinite(position, "force position", owner())) return;
    btRigidBody* b = LiveBody(state_);
    if (!b || isKinematic_) return;
    // Bullet wants the offset from the centre of mass in world axes, not a world point. The
    // turning part is offset cross force: a push of 10 along z, 2 units out along x, gives a
    // torque of -20 about y.
    btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(v * mass_, rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(v * mass_, rel);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !CheckFinite(position, "explosion position", owner()))
        return;
    btRigidBody* b = LiveBody(state_);
    if (!b || isKinematic_) return;
    Vector3 com = FromBt(b->getCenterOfMassPosition());
    // Lowering the source tilts the push upwards. The cut-off below still measures from the real
    // position, but the fall-off uses the lowered point. With force 100, radius 20, modifier 8 and
    // a body 6 to the side, the offset is (6, 8, 0), the distance 10 and the fall-off 0.5, so the
    // push is (30, 40, 0).
    Vector3 from = position - Vector3{0, upwardsModifier, 0};
    Vector3 d = com - from;
    float dist = d.Magnitude();
    if (radius > 0 && (com - position).Magnitude() > radius) return;
    // The lowered point can lie farther away than the radius; the clamp then gives zero instead of
    // a negative value that would pull the body in.
    float falloff = radius > 0 ? 1.0f - std::min(1.0f, dist / radius) : 1.0f;
    // A body right at the source has no direction to normalise, so it goes straight up.
    Vector3 dir = dist > 1e-6f ? d / dist : Vector3::Up();
    // Pushing at the centre of mass makes the offset zero, so the explosion adds no spin.
    AddForceAtPosition(dir * (force * falloff), com, mode);
}

// Without a state the transform is set at once. Otherwise the target is stored and queued, so
// position() still returns the old pose on return, and a second call before the move is taken up
// replaces the first target.
void Rigidbody::MovePosition(Vector3 p) {
    if (!CheckFinite(p, "position", owner())) return;
    if (!state_) {
        transform()->SetPosition(p);
        return;
    }
    state_->pendingPosition = p;
    state_->hasPendingPosition = true;
    if (detail::PhysicsWorldImpl* w = detail::PhysicsWorldImpl::Current()) w->QueuePendingMove(*state_);
}
void Rigidbody::MoveRotation(Quaternion q) {
    if (!detail::Finite(q)) {
        Log::Error("rotation ignored: not a number", owner());
        return;
    }
    if (!state_) {
        transform()->SetRotation(q);
        return;
    }
    // Normalised because callers may pass a quaternion of any length. Rotation has its own flag,
    // so either move can be pending without the other.
    state_->pendingRotation = q.Normalized();
    state_->hasPendingRotation = true;
    if (detail::PhysicsWorldImpl* w = detail::PhysicsWorldImpl::Current()) w->QueuePendingMove(*state_);
}

bool Rigidbody::IsSleeping() const {
    auto* b = BodyOf(state_);
    return b && !isKinematic_ && b->getActivationState() == ISLAND_SLEEPING;
}
// Velocities are cleared first so the body doesn't resume its old motion when woken. BodyOf is
// used, so a body not built yet is left alone.
void Rigidbody::Sleep() {
    if (auto* b = BodyOf(state_); b && !isKinematic_) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}
void Rigidbody::WakeUp() {
    if (auto* b = BodyOf(state_); b && !isKinematic_) b->activate(true);
}

}  // namespace engine
