/*
 * Turns yaw, pitch and distance into the poses of nested pivots and eases the rig toward a target.
 * The setters only store values; Apply writes them to the transforms, so a change shows at the
 * next LateUpdate, or at the caller's own Apply when autoUpdate is off.
 */
#include "engine/kits/camera/OrbitRig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/time/Time.h"

namespace engine {

void OrbitRig::Describe(Schema<OrbitRig>& s) {
    s.Field("yawPivot", &OrbitRig::yawPivot);
    s.Field("pitchPivot", &OrbitRig::pitchPivot);
    s.Field("arm", &OrbitRig::arm);
    s.Field("target", &OrbitRig::target);
    s.Field("yaw", &OrbitRig::yaw);
    s.Field("pitch", &OrbitRig::pitch);
    s.Field("minPitch", &OrbitRig::minPitch);
    s.Field("maxPitch", &OrbitRig::maxPitch);
    s.Field("distance", &OrbitRig::distance);
    s.Field("followRate", &OrbitRig::followRate);
    s.Field("autoUpdate", &OrbitRig::autoUpdate);
}

void OrbitRig::SetAngles(float yawDegrees, float pitchDegrees) {
    if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;  // a bad stick value keeps the view
    yaw = yawDegrees;
    // std::clamp needs its low bound first, so sorting the limits lets data give them in either
    // order.
    pitch = std::clamp(pitchDegrees, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
}

void OrbitRig::Rotate(float yawDelta, float pitchDelta) { SetAngles(yaw + yawDelta, pitch + pitchDelta); }

void OrbitRig::SetDistance(float d) { distance = d; }

void OrbitRig::Apply() {
    // Clamped again because pitch is a public field that can be set without SetAngles.
    pitch = std::clamp(pitch, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
    Transform* y = yawPivot ? yawPivot.Get() : transform();
    y->SetRotation(Quaternion::Euler(0, yaw, 0));
    if (Transform* p = pitchPivot.Get()) p->SetLocalRotation(Quaternion::Euler(pitch, 0, 0));
    if (Transform* a = arm.Get()) {
        // Only z is replaced, so a sideways or vertical offset of the arm survives.
        Vector3 lp = a->localPosition();
        a->SetLocalPosition({lp.x, lp.y, -distance});
    }
}

void OrbitRig::Follow(float dt) {
    const Transform* t = target.Get();
    if (!t) return;
    Transform* self = transform();
    // At rate 10 and a 0.02 s frame, k is 0.2, a fifth of the remaining gap; the clamp keeps a
    // long frame from overshooting.
    const float k = followRate > 0 ? math::Clamp01(followRate * dt) : 1.0f;
    self->SetPosition(Vector3::Lerp(self->position(), t->position(), k));
}

void OrbitRig::LateUpdate() {
    if (!autoUpdate) return;
    Follow(Time::deltaTime());
    Apply();
}

}  // namespace engine
