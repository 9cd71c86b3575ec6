// Raycast vehicles: Bullet's raycast vehicle kept on a Rigidbody across rebuilds of its
// Bullet body. The world holds each vehicle's record; the Bullet vehicle is an action on the
// chassis's current body, dropped before that body leaves the world and made again (with the
// same wheels and controls) before the next step.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::detail {

namespace {

// The wheels' rays go through the engine's own queries (so they see every collider a ray cast
// does), against each wheel's layer mask and past the chassis's own colliders.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    explicit WheelRaycaster(VehicleState& v) : v_(v) { hits_.reserve(8); }

    // Bullet only checks the returned pointer for null, to tell ground from no ground, and takes
    // the suspension length from the fraction. A hit 0.3 along a 0.8 ray gives 0.375.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const btVector3 span = to - from;
        const float length = span.length();
        // Written as a negation so that a NaN length is turned away too; a zero length would
        // divide by zero below.
        if (!(length > 1e-6f)) return nullptr;
        const int n = Physics::RaycastNonAlloc(FromBt(from), FromBt(span / length), hits_, length,
                                               MaskFor(from), QueryTriggerInteraction::Ignore);
        const Rigidbody* self = v_.chassis.Get();
        for (int i = 0; i < n; ++i) {
            const RaycastHit& h = hits_[static_cast<size_t>(i)];
            // The first hit left after this test is the one used, so the hits must come nearest
            // first.
            if (self && h.rigidbody == self) continue;
            result.m_hitPointInWorld = ToBt(h.point);
            result.m_hitNormalInWorld = ToBt(h.normal);
            result.m_distFraction = h.distance / length;
            return h.collider;
        }
        return nullptr;
    }

private:
    // The vehicle casts each wheel's ray from that wheel's top, which tells the wheels apart.
    uint32_t MaskFor(const btVector3& from) const {
        // Exact comparison works because Bullet passes this very hard point as the ray's start.
        // Index i means the same wheel on both sides, since AttachVehicles adds them in record
        // order. Of two wheels sharing a top, the first one's mask counts.
        if (const btRaycastVehicle* bv = v_.vehicle.get())
            for (int i = 0; i < bv->getNumWheels(); ++i)
                if (bv->getWheelInfo(i).m_raycastInfo.m_hardPointWS == from)
                    return v_.wheels[static_cast<size_t>(i)].settings.layerMask;
        return Physics::kAllLayers;
    }

    VehicleState& v_;
    std::vector<RaycastHit> hits_;
};

// Needs an attached Bullet vehicle with one wheel per record entry.
void ApplyControls(VehicleState& v) {
    btRaycastVehicle& bv = *v.vehicle;
    bool pushing = false;
    for (int i = 0; i < bv.getNumWheels(); ++i) {
        const VehicleState::Wheel& w = v.wheels[static_cast<size_t>(i)];
        btWheelInfo& info = bv.getWheelInfo(i);
        // Compared before the new angle is written below, so a held steering angle does not count
        // as pushing, while a nonzero engine force counts on each call. Braking alone never does.
        pushing = pushing || w.engineForce != 0 || w.steering != info.m_steering;
        bv.setSteeringValue(w.steering, i);
        bv.applyEngineForce(w.engineForce, i);
        bv.setBrake(w.brake, i);
    }
    if (pushing) bv.getRigidBody()->activate();
}

}  // namespace

// The handle keeps a plain pointer to the record. The record is owned through a unique_ptr, so its
// address holds when the vector grows.
void PhysicsWorldImpl::AddVehicle(RaycastVehicle& v) {
    auto s = std::make_unique<VehicleState>();
    s->handle = &v;
    s->world = this;
    v.state_ = s.get();
    vehicles_.push_back(std::move(s));
}

void PhysicsWorldImpl::RemoveVehicle(RaycastVehicle& v) {
    VehicleState* s = v.state_;
    if (!s) return;
    DetachVehicle(*s);
    v.state_ = nullptr;
    vehicles_.erase(std::remove_if(vehicles_.begin(), vehicles_.end(), [&](auto& p) { return p.get() == s; }),
                    vehicles_.end());
}

// Drops only the Bullet side: wheels, controls and chassis stay in the record for a later rebuild.
// The activation state has to be forced, because Bullet's setActivationState does not leave
// DISABLE_DEACTIVATION.
void PhysicsWorldImpl::DetachVehicle(VehicleState& v) {
    if (v.vehicle) {
        world_->removeAction(v.vehicle.get());
        // A chassis left alone may sleep again.
        if (btRigidBody* body = v.vehicle->getRigidBody(); body->getActivationState() == DISABLE_DEACTIVATION)
            body->forceActivationState(ACTIVE_TAG);
    }
    // The Bullet vehicle holds the raycaster by plain pointer, so it goes first.
    v.vehicle.reset();
    v.raycaster.reset();
    v.on = nullptr;
}

// Must run while the Bullet body still exists, since detaching reads and changes its activation
// state.
void PhysicsWorldImpl::DetachVehiclesOn(const BodyState& b) {
    if (!b.body) return;
    for (auto& v : vehicles_)
        if (v->on == b.body.get()) DetachVehicle(*v);
}

// Works out which body each vehicle should be on now and rebuilds only on a difference. A
// disabled, wheelless or kinematic one gets null, which detaches it and builds nothing.
void PhysicsWorldImpl::AttachVehicles() {
    for (auto& vp : vehicles_) {
        VehicleState& v = *vp;
        Rigidbody* rb = v.chassis.Get();
        BodyState* b = rb ? rb->state_ : nullptr;
        btRigidBody* body = v.enabled && !v.wheels.empty() && b && b->inWorld && b->body && !rb->isKinematic()
                                ? b->body.get()
                                : nullptr;
        // A new wheel leaves the body the same, so the stale flag is what forces that rebuild.
        if (body != v.on || v.stale) {
            DetachVehicle(v);
            v.stale = false;
            if (body) {
                v.raycaster = std::make_unique<WheelRaycaster>(v);
                v.vehicle = std::make_unique<btRaycastVehicle>(btRaycastVehicle::btVehicleTuning(), body,
                                                               v.raycaster.get());
                v.vehicle->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z
                // Wheel positions go through the world and back into the body's own frame, so the
                // transform and the body must agree on the pose at this moment.
                const btTransform toChassis = body->getWorldTransform().inverse();
                const Transform* t = rb->transform();
                for (const VehicleState::Wheel& w : v.wheels) {
                    const VehicleWheelSettings& s = w.settings;
                    btRaycastVehicle::btVehicleTuning tuning;
                    tuning.m_suspensionStiffness = s.stiffness;
                    tuning.m_suspensionCompression = s.damping;
                    tuning.m_suspensionDamping = s.damping;
                    tuning.m_frictionSlip = s.grip;
                    // Bullet takes a hundredth of this off the rest length to get the shortest
                    // suspension: a length of 0.3 gives 30, so the wheel can be pushed up to
                    // length 0.
                    tuning.m_maxSuspensionTravelCm = s.suspensionLength * 100;
                    tuning.m_maxSuspensionForce = 1e9f;
                    const btVector3 at = toChassis * ToBt(t->TransformPoint(s.position));
                    v.vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), s.suspensionLength,
                                        s.radius, tuning, s.front);
                }
                // A sleeping chassis would not answer its wheels, so it is kept awake until
                // DetachVehicle undoes this.
                body->setActivationState(DISABLE_DEACTIVATION);
                world_->addAction(v.vehicle.get());
                v.on = body;
            }
        }
        // Runs on every call, not just after a rebuild, so controls set since the last one reach
        // Bullet here.
        if (v.vehicle) ApplyControls(v);
    }
}

}  // namespace engine::detail

namespace engine {

using detail::PhysicsWorldImpl;
using detail::VehicleState;

RaycastVehicle::RaycastVehicle(Rigidbody& chassis) {
    if (PhysicsWorldImpl* w = PhysicsWorldImpl::Current()) {
        w->AddVehicle(*this);
        state_->chassis.Reset(&chassis);
    }
}

RaycastVehicle::~RaycastVehicle() {
    // Goes to the world that holds the record, whichever world is current by now.
    if (state_) state_->world->RemoveVehicle(*this);
}

// Returns the index the other wheel calls take, or -1 without a world. Bullet sees the wheel after
// the next AttachVehicles.
int RaycastVehicle::AddWheel(const VehicleWheelSettings& settings) {
    if (!state_) return -1;
    state_->wheels.push_back({settings});
    state_->stale = true;
    return static_cast<int>(state_->wheels.size()) - 1;
}

int RaycastVehicle::wheelCount() const {
    return state_ ? static_cast<int>(state_->wheels.size()) : 0;
}

namespace {
// The pointer is good only until the next AddWheel, which may move the wheels.
VehicleState::Wheel* WheelOf(VehicleState* s, int i) {
    if (!s || i < 0 || i >= static_cast<int>(s->wheels.size())) return nullptr;
    return &s->wheels[static_cast<size_t>(i)];
}
// NaN and infinity become 0, so a bad steering value straightens the wheel instead of keeping the
// last angle.
float Finite(float f) {
    return std::isfinite(f) ? f : 0.0f;
}
}  // namespace

void RaycastVehicle::SetSteering(int wheel, float radians) {
    if (VehicleState::Wheel* w = WheelOf(state_, wheel)) w->steering = Finite(radians);
}

void RaycastVehicle::SetEngineForce(int wheel, float newtons) {
    if (VehicleState::Wheel* w = WheelOf(state_, wheel)) w->engineForce = Finite(newtons);
}

// Negative values become 0, so -5 means no brake.
void RaycastVehicle::SetBrake(int wheel, float impulse) {
    if (VehicleState::Wheel* w = WheelOf(state_, wheel)) w->brake = std::max(0.0f, Finite(impulse));
}

// Takes effect at the next AttachVehicles; until then attached() can still answer true.
void RaycastVehicle::SetEnabled(bool enabled) {
    if (state_) state_->enabled = enabled;
}

bool RaycastVehicle::enabled() const {
    return state_ && state_->enabled;
}

bool RaycastVehicle::attached() const {
    return state_ && state_->vehicle != nullptr;
}

VehicleWheelContact RaycastVehicle::contact(int wheel) const {
    VehicleWheelContact c;
    if (!attached() || !WheelOf(state_, wheel)) return c;
    const btWheelInfo& info = state_->vehicle->getWheelInfo(wheel);
    if (!info.m_raycastInfo.m_isInContact) return c;
    // The floor keeps the division below from dividing by zero.
    const float travel = std::max(info.m_suspensionRestLength1, 1e-3f);
    c.grounded = true;
    c.point = detail::FromBt(info.m_raycastInfo.m_contactPointWS);
    c.normal = detail::FromBt(info.m_raycastInfo.m_contactNormalWS);
    // With a rest length of 0.3 and a current length of 0.21 this is 1 - 0.7 = 0.3; a suspension
    // at or beyond its rest length gives 0.
    c.compression = std::clamp(1.0f - info.m_raycastInfo.m_suspensionLength / travel, 0.0f, 1.0f);
    // Bullet's value runs the other way from the name: 1 is full grip, and it falls toward 0 as
    // the wheel slides.
    c.skid = info.m_skidInfo;
    return c;
}

}  // namespace engine
