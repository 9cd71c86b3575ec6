#include "engine/kits/car/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/car/CarInput.h"
#include "engine/kits/car/CarWheel.h"
#include "engine/kits/car/SkidMarks.h"
#include "engine/physics/Physics.h"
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

float CarController::speed() const {
    const Rigidbody* rb = GetComponent<Rigidbody>();
    return rb ? rb->velocity().Magnitude() : 0.0f;
}

void CarController::SetControlsEnabled(int controller, bool enabled) {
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
    rb->AddForce(t->up() * jumpSpeed, ForceMode::VelocityChange);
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
    const Vector2 stick = ControlsEnabled(0) ? CarInput::LeftStick() : Vector2{};
    forwardSpeed_ = Vector3::Dot(rb->velocity(), transform()->forward());
    int driveCount = 0;
    for (const Ref<CarWheel>& w : wheels)
        if (const CarWheel* wheel = w.Get(); wheel && wheel->drive) ++driveCount;
    for (Ref<CarWheel>& w : wheels)
        if (CarWheel* wheel = w.Get(); wheel && wheel->owner()->activeInHierarchy())
            StepWheel(*wheel, *rb, stick, driveCount, dt);
}

void CarController::StepWheel(CarWheel& w, Rigidbody& rb, Vector2 stick, int driveCount, float dt) {
    Transform* wt = w.transform();
    if (!w.restKept_) {
        w.rest_ = wt->localRotation();
        w.restKept_ = true;
    }
    if (w.steer) wt->SetLocalRotation(w.rest_ * Quaternion::Euler(0, stick.x * maxSteerAngle, 0));

    const Transform* car = transform();
    const Vector3 up = car->up();
    const Vector3 origin = wt->position();
    const float reach = w.suspensionLength + w.radius;
    RaycastHit hit;
    w.grounded_ =
        Physics::Raycast(origin, up * -1.0f, hit, reach, w.layerMask, QueryTriggerInteraction::Ignore) &&
        hit.rigidbody != &rb;
    w.slip_ = 0;
    if (!w.grounded_) {
        w.compression_ = 0;
        return;
    }
    w.groundPoint_ = hit.point;
    const float mass = rb.mass();
    const int wheelCount = std::max<int>(1, static_cast<int>(wheels.size()));
    const float share = mass / static_cast<float>(wheelCount);
    w.compression_ = std::clamp((reach - hit.distance) / std::max(w.suspensionLength, 1e-3f), 0.0f, 1.0f);
    const Vector3 pointVel =
        rb.velocity() + Vector3::Cross(rb.angularVelocity(), origin - rb.worldCenterOfMass());
    const float upVel = Vector3::Dot(pointVel, up);
    const float springForce =
        std::max(0.0f, w.compression_ * w.suspensionLength * w.spring * mass - upVel * w.damper * share);
    rb.AddForceAtPosition(up * springForce, origin);

    // The tyre: take the sideways speed out, and drive or brake along the wheel.
    const Vector3 fwd = wt->forward();
    const Vector3 side = wt->right();
    w.slip_ = Vector3::Dot(pointVel, side);
    const float sideAccel = -w.slip_ * std::min(grip, 1.0f / dt);
    Vector3 force = side * (sideAccel * share);
    const float along = Vector3::Dot(pointVel, fwd);
    float accel = 0;
    if (w.drive && driveCount > 0) {
        const float throttle = stick.y;
        if (throttle > 0.01f) {
            accel = along < -0.5f ? brake : (along < fullThrottleSpeed ? acceleration * throttle : 0.0f);
        } else if (throttle < -0.01f) {
            accel = along > 0.5f ? -brake : (along > -reverseSpeed ? acceleration * throttle : 0.0f);
        }
        accel *= static_cast<float>(wheelCount) / static_cast<float>(driveCount);
    }
    if (std::fabs(stick.y) <= 0.01f && std::fabs(along) > 0.01f)
        accel -= std::copysign(std::min(rollingDrag, std::fabs(along) / dt), along);
    force = force + fwd * (accel * share);
    rb.AddForceAtPosition(force, hit.point + up * 0.1f);

    SkidMarks* marks = skidMarks ? skidMarks.Get() : SkidMarks::Active();
    if (marks && std::fabs(w.slip_) > skidSlip) marks->AddSkid(&w, hit.point + hit.normal * 0.02f);
}

}  // namespace engine
