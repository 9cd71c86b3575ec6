/*
 * Drives a rigidbody car from stick input through a RaycastVehicle in fixed steps. The first step
 * with a usable body and an active wheel builds the vehicle; from then on each step sends
 * steering, engine force and braking per wheel and reads back the contacts. Those contacts set the
 * wheels' grounded, compression and slip values, which Jump and the skid marks rely on. Wheel
 * settings and grip are copied at build time, so later edits to them do not reach the built
 * vehicle here.
 */
#include "engine/kits/car/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/car/CarInput.h"
#include "engine/kits/car/CarWheel.h"
#include "engine/kits/car/SkidMarks.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

void CarWheel::Describe(Schema<CarWheel>& s) {
    s.Field("radius", &CarWheel::radius);
    s.Field("suspensionLength", &CarWheel::suspensionLength);
    s.Field("spring", &CarWheel::spring);
    s.Field("damper", &CarWheel::damper);
    s.Field("steer", &CarWheel::steer);
    s.Field("drive", &CarWheel::drive);
    s.Field("layerMask", &CarWheel::layerMask);
}

CarController::CarController() = default;
CarController::~CarController() = default;

void CarController::Describe(Schema<CarController>& s) {
    s.Field("wheels", &CarController::wheels);
    s.Field("fullThrottleSpeed", &CarController::fullThrottleSpeed);
    s.Field("acceleration", &CarController::acceleration);
    s.Field("reverseSpeed", &CarController::reverseSpeed);
    s.Field("brake", &CarController::brake);
    s.Field("rollingDrag", &CarController::rollingDrag);
    s.Field("maxSteerAngle", &CarController::maxSteerAngle);
    s.Field("grip", &CarController::grip);
    s.Field("jumpSpeed", &CarController::jumpSpeed);
    s.Field("skidMarks", &CarController::skidMarks);
    s.Field("skidSlip", &CarController::skidSlip);
}

// Length of the whole velocity, falling included and never negative; forwardSpeed_ carries the
// sign.
float CarController::speed() const {
    const Rigidbody* rb = GetComponent<Rigidbody>();
    return rb ? rb->velocity().Magnitude() : 0.0f;
}

void CarController::SetControlsEnabled(int controller, bool enabled) {
    // The switches are bits of one 32-bit mask, and shifting by a negative number or by 32 would
    // be undefined.
    if (controller < 0 || controller >= 32) return;
    const uint32_t bit = 1u << controller;
    controls_ = enabled ? (controls_ | bit) : (controls_ & ~bit);
}

bool CarController::ControlsEnabled(int controller) const {
    return controller >= 0 && controller < 32 && (controls_ & (1u << controller)) != 0;
}

void CarController::Disable() {
    disabled_ = true;
    controls_ = 0;
    // The vehicle may not be built yet; if so, the disabled_ check in FixedUpdate keeps it from
    // being built.
    if (vehicle_) vehicle_->SetEnabled(false);
}

bool CarController::AnyWheelGrounded() const {
    for (const Ref<CarWheel>& w : wheels)
        if (const CarWheel* wheel = w.Get(); wheel && wheel->grounded_) return true;
    return false;
}

bool CarController::Jump() {
    if (disabled_ || !AnyWheelGrounded()) return false;
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb || rb->isKinematic()) return false;
    const Transform* t = transform();
    // VelocityChange ignores mass, so heavy and light cars gain the same jumpSpeed, along the
    // car's own up and not the world's.
    rb->AddForce(t->up() * jumpSpeed, ForceMode::VelocityChange);
    // Clearing the flags also makes a second Jump before the next fixed step return false.
    for (Ref<CarWheel>& w : wheels)
        if (CarWheel* wheel = w.Get()) wheel->grounded_ = false;  // airborne until the next ray says so
    return true;
}

void CarController::FixedUpdate() {
    if (disabled_) return;
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb || rb->isKinematic()) return;
    const float dt = Time::fixedDeltaTime();
    if (dt <= 0) return;
    // Built on demand and tried again each step until at least one wheel is active.
    if (!vehicle_ && !BuildVehicle(*rb)) return;
    // Bit 0 gates steering and throttle together; switched off, the car gets a zero stick and
    // coasts.
    const Vector2 stick = ControlsEnabled(0) ? CarInput::LeftStick() : Vector2{};
    forwardSpeed_ = Vector3::Dot(rb->velocity(), transform()->forward());
    // Counted before any wheel is driven because each one's force is its share of the total.
    int driveCount = 0;
    for (const Ref<CarWheel>& w : built_)
        if (const CarWheel* wheel = w.Get(); wheel && wheel->drive) ++driveCount;
    // The position in built_ is also the vehicle's wheel index, as BuildVehicle adds wheels in
    // this order. A wheel that has gone is skipped without shifting the others.
    for (size_t i = 0; i < built_.size(); ++i)
        if (CarWheel* wheel = built_[i].Get())
            DriveWheel(static_cast<int>(i), *wheel, *rb, stick, driveCount, dt);
}

bool CarController::BuildVehicle(Rigidbody& rb) {
    built_.clear();
    for (const Ref<CarWheel>& w : wheels)
        if (CarWheel* wheel = w.Get(); wheel && wheel->owner()->activeInHierarchy())
            built_.emplace_back(wheel);
    // Leaves vehicle_ empty, and ensures the divisions by wheel count never see zero.
    if (built_.empty()) return false;
    vehicle_ = std::make_unique<RaycastVehicle>(rb);
    const Transform* car = transform();
    // The spring and damper of each wheel carry the car's mass between them, as the tuning
    // of the templates expects: the damper is shared out, the spring is per wheel.
    const float count = static_cast<float>(built_.size());
    for (const Ref<CarWheel>& ref : built_) {
        CarWheel& w = *ref.Get();
        VehicleWheelSettings s;
        // Goes through world space, so a wheel may sit at any depth below the car.
        s.position = car->InverseTransformPoint(w.transform()->position());
        s.radius = w.radius;
        s.suspensionLength = w.suspensionLength;
        s.stiffness = w.spring;
        // With four wheels, a damper of 4000 becomes 1000 on each.
        s.damping = w.damper / count;
        s.grip = grip;
        s.layerMask = w.layerMask;
        s.front = w.steer;
        vehicle_->AddWheel(s);
        // Steering is applied on top of this rest rotation every step, so angles do not pile up.
        w.rest_ = w.transform()->localRotation();
        w.restKept_ = true;
    }
    return true;
}

void CarController::DriveWheel(int index, CarWheel& w, Rigidbody& rb, Vector2 stick, int driveCount,
                               float dt) {
    Transform* wt = w.transform();
    const float steer = w.steer ? stick.x * maxSteerAngle : 0.0f;
    if (w.steer) wt->SetLocalRotation(w.rest_ * Quaternion::Euler(0, steer, 0));
    // The transform takes degrees and the vehicle radians: stick 0.5 with a 30 degree limit gives
    // 15 degrees, about 0.26.
    vehicle_->SetSteering(index, steer * kDeg2Rad);

    // What the last step found under the tyre.
    const VehicleWheelContact c = vehicle_->contact(index);
    w.grounded_ = c.grounded;
    w.compression_ = c.compression;
    // Reset first, so a wheel in the air reports no slip.
    w.slip_ = 0;
    if (c.grounded) {
        w.groundPoint_ = c.point;
        // Velocity of the body at the contact point, spin included, so a tyre can slip while the
        // car's centre stands still. Its part along the steered wheel's right is the slip.
        const Vector3 pointVel =
            rb.velocity() + Vector3::Cross(rb.angularVelocity(), c.point - rb.worldCenterOfMass());
        w.slip_ = Vector3::Dot(pointVel, wt->right());
    }

    // Drive or brake along the wheel; with no throttle the car rolls out.
    const float mass = rb.mass();
    const int wheelCount = static_cast<int>(built_.size());
    const float along = Vector3::Dot(rb.velocity(), wt->forward());
    float accel = 0;
    if (w.drive && driveCount > 0) {
        const float throttle = stick.y;
        if (throttle > 0.01f) {
            // Throttle against the motion brakes: rolling back faster than 0.5, the wheel gets the
            // full brake value however far the stick is pushed. Otherwise acceleration scales with
            // the stick and stops at fullThrottleSpeed. The reverse branch mirrors this.
            accel = along < -0.5f ? brake : (along < fullThrottleSpeed ? acceleration * throttle : 0.0f);
        } else if (throttle < -0.01f) {
            accel = along > 0.5f ? -brake : (along > -reverseSpeed ? acceleration * throttle : 0.0f);
        }
    }
    // Force is mass times acceleration, split over the driven wheels: 1200 × 8 over two wheels is
    // 4800 each. Undriven wheels have accel 0 and so get none.
    vehicle_->SetEngineForce(index, driveCount > 0 ? accel * mass / static_cast<float>(driveCount) : 0.0f);
    const bool coasting = std::fabs(stick.y) <= 0.01f;
    // Multiplying by dt turns the drag force into an impulse for this step, shared by all wheels,
    // driven or not: drag 2, mass 1200, dt 0.02 and four wheels give 12 each.
    vehicle_->SetBrake(index, coasting ? rollingDrag * mass * dt / static_cast<float>(wheelCount) : 0.0f);

    SkidMarks* marks = skidMarks ? skidMarks.Get() : SkidMarks::Active();
    // Slip is signed, so the absolute value marks slides to either side; the mark is lifted
    // slightly along the normal to keep it off the ground surface.
    if (marks && c.grounded && std::fabs(w.slip_) > skidSlip)
        marks->AddSkid(&w, c.point + c.normal * 0.02f, c.normal);
}

}  // namespace engine
