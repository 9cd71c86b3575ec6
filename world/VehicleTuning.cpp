/*
 * Gives vehicle objects four independent behaviours that share no state. The speed cap and the
 * lift act on rigidbodies in FixedUpdateMe, the rotor turns its transform in UpdateMe, and the
 * tyres move only when a caller asks for it.
 */
#include "world/VehicleTuning.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "framework/TransformExtension.h"

void SpeedLimitter::Describe(engine::Schema<SpeedLimitter>& s) {
    UpdateFromEx::Describe(s);
    s.Field("MaxMagnitude", &SpeedLimitter::MaxMagnitude);
    s.Field("RigidbodyList", &SpeedLimitter::RigidbodyList);
}

void SpeedLimitter::FixedUpdateMe() {
    for (auto& ref : RigidbodyList) {
        engine::Rigidbody* rb = ref.Get();
        if (!rb) continue;
        const engine::Vector3 v = rb->velocity();
        // Scales the whole vector, so the direction is kept: with a cap of 100, (120, 0, 160) of
        // length 200 becomes (60, 0, 80).
        if (v.Magnitude() > MaxMagnitude) rb->SetVelocity(v.Normalized() * MaxMagnitude);
    }
}

void CenterOfMass::Describe(engine::Schema<CenterOfMass>& s) {
    UpdateFromEx::Describe(s);
    s.Field("center", &CenterOfMass::center);
    s.Field("forceUp", &CenterOfMass::forceUp);
}

void CenterOfMass::Start() {
    // The body is looked up once here and reused by FixedUpdateMe; without one, both methods do
    // nothing.
    rb = GetComponent<engine::Rigidbody>();
    if (rb) rb->SetCenterOfMass(center);
}

void CenterOfMass::FixedUpdateMe() {
    if (rb && forceUp != 0) rb->AddForce(engine::Vector3::Up() * forceUp);
}

void HeliRotor::Describe(engine::Schema<HeliRotor>& s) {
    UpdateFromEx::Describe(s);
    s.Field("rotateVector", &HeliRotor::rotateVector);
}

void HeliRotor::UpdateMe() {
    // Scaling by the frame time keeps the spin independent of frame rate: 300 degrees per second
    // over a 0.02 s frame turns 6 degrees.
    transform()->Rotate(rotateVector * engine::Time::deltaTime());
}

void VehicleTire::Describe(engine::Schema<VehicleTire>& s) {
    s.Field("Tires", &VehicleTire::Tires);
    s.Field("TargetAngle", &VehicleTire::TargetAngle);
    s.Field("duration", &VehicleTire::duration);
    s.Field("ease", &VehicleTire::ease);
}

void VehicleTire::ChangeTire_SF(bool withTween) {
    // Listed tyres take the place of the children; the two sets are never combined.
    if (!Tires.empty()) {
        for (auto& t : Tires) ChangeAngle(t.Get(), TargetAngle, withTween);
        return;
    }
    engine::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) ChangeAngle(self->GetChild(i), TargetAngle, withTween);
}

void VehicleTire::ChangeTire_Normal(bool withTween) {
    ChangeTire_SF(withTween);
}

void VehicleTire::ChangeAngle(engine::Transform* tire, float /*angle*/, bool withTween) {
    // A list entry whose reference yields null ends here, so the remaining tyres still turn.
    if (!tire) return;
    if (!withTween) {
        TransformExtension::SetEulerAngleZ(*tire, TargetAngle);
        return;
    }
    const engine::Vector3 e = tire->localEulerAngles();
    engine::DoLocalRotate(tire, {e.x, e.y, -70}, duration).SetEase(ease);
}
