#include "engine/fx/ProceduralVibration.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Two sines of unrelated rates: smooth, and never quite the same twice.
float Wave(double t, double a, double b, double phase) {
    return static_cast<float>(0.6 * std::sin(t * a + phase) + 0.4 * std::sin(t * b + 2 * phase));
}
}  // namespace

void ProceduralVibration::Describe(Schema<ProceduralVibration>& s) {
    s.Field("baseSpeed", &ProceduralVibration::baseSpeed);
    s.Field("baseRange", &ProceduralVibration::baseRange);
}

void ProceduralVibration::Offset(double t, Vector3& bob, Quaternion& tilt) const {
    const double u = t * baseSpeed * 2 * kPi;
    bob = {0, 0.05f * baseRange * Wave(u, 1.0, 2.31, 0.0), 0};
    tilt = Quaternion::Euler(baseRange * Wave(u, 0.77, 1.93, 1.3), 0, baseRange * Wave(u, 0.89, 1.61, 2.9));
}

void ProceduralVibration::TakeRest() {
    const Transform* t = transform();
    restPosition_ = t->localPosition();
    restRotation_ = t->localRotation();
    resting_ = true;
}

void ProceduralVibration::OnEnable() {
    TakeRest();
}

void ProceduralVibration::OnDisable() {
    Transform* t = transform();
    if (!resting_ && t->localPosition() == written_ && t->localRotation() == writtenRotation_)
        t->SetLocalPositionAndRotation(restPosition_, restRotation_);
    resting_ = true;
}

void ProceduralVibration::LateUpdate() {
    if (const Rigidbody* rb = GetComponent<Rigidbody>(); rb && rb->enabled() && !rb->isKinematic()) {
        resting_ = true;  // physics owns the pose now
        return;
    }
    Transform* t = transform();
    // A path may set the position alone: each half of the pose takes a new rest on its own.
    if (resting_) {
        TakeRest();
    } else {
        if (t->localPosition() != written_) restPosition_ = t->localPosition();
        if (t->localRotation() != writtenRotation_) restRotation_ = t->localRotation();
    }
    Vector3 bob;
    Quaternion tilt;
    Offset(Time::time(), bob, tilt);
    written_ = restPosition_ + bob;
    writtenRotation_ = restRotation_ * tilt;
    t->SetLocalPositionAndRotation(written_, writtenRotation_);
    written_ = t->localPosition();  // as stored, so the next frame's check compares like with like
    writtenRotation_ = t->localRotation();
    resting_ = false;
}

}  // namespace engine
