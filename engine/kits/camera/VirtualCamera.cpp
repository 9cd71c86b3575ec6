/*
 * Keeps the enabled virtual cameras and brains in lists, and lets each brain pose a real camera
 * from the best virtual one. Components join and leave the lists in OnEnable and OnDisable. Drive
 * updates the virtual cameras first, then picks the winner, ages the shakes and writes the result,
 * so the output uses this frame's anchors.
 */
#include "engine/kits/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/kits/camera/OrbitRig.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Holds plain pointers that own nothing; OnDisable must take a component out before it goes away.
struct LiveRigs {
    std::vector<VirtualCamera*> cameras;
    std::vector<CameraBrain*> brains;
    uint64_t stamp = 0;  // counts enables: the latest enabled camera wins a priority tie
};
LiveRigs& Rigs() {
    return Context::Current().Get<LiveRigs>();
}

template <class T>
void Remove(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

// ---- VirtualCamera ----

void VirtualCamera::Describe(Schema<VirtualCamera>& s) {
    s.Field("priority", &VirtualCamera::priority);
    s.Field("fieldOfView", &VirtualCamera::fieldOfView);
    s.Field("follow", &VirtualCamera::follow);
    s.Field("followRotation", &VirtualCamera::followRotation);
    s.Field("damping", &VirtualCamera::damping);
}

const std::vector<VirtualCamera*>& VirtualCamera::Live() {
    return Rigs().cameras;
}

void VirtualCamera::OnEnable() {
    // Enabling again takes a newer stamp, which moves this camera ahead of others with equal
    // priority.
    liveStamp_ = ++Rigs().stamp;
    // Makes the next UpdateState snap to the anchor instead of easing from the pose held before
    // the camera was disabled.
    hasState_ = false;
    Rigs().cameras.push_back(this);
}

void VirtualCamera::OnDisable() {
    Remove(Rigs().cameras, this);
}

bool VirtualCamera::IsLive() const {
    return std::find(Rigs().cameras.begin(), Rigs().cameras.end(), this) != Rigs().cameras.end();
}

Tween VirtualCamera::TweenFieldOfView(float fov, float duration, bool unscaled) {
    // The lambdas capture a Ref instead of this, so a late tween step finds it empty and does
    // nothing.
    Ref<VirtualCamera> self(this);
    return Tweens::To([self] { return self ? self->fieldOfView : 0.0f; },
                      [self](float v) {
                          if (self) self->fieldOfView = v;
                      },
                      fov, duration)
        .SetTarget(this)
        .SetUpdate(unscaled);
}

void VirtualCamera::UpdateState(float dt) {
    const Transform* anchor = follow ? follow.Get() : transform();
    const Vector3 p = anchor->position();
    // With an anchor and followRotation off, position comes from the anchor but rotation from the
    // camera's own transform.
    const Quaternion q = followRotation || !follow ? anchor->rotation() : transform()->rotation();
    // The first update has no earlier pose to ease from, and the early return also keeps a zero
    // damping out of the division below.
    if (!hasState_ || damping <= 0) {
        position_ = p;
        rotation_ = q;
        hasState_ = true;
        return;
    }
    // Exponential decay makes the lag independent of frame rate: with damping 0.5, one 0.5 s step
    // closes about 63% of the gap, as do two 0.25 s steps toward a still anchor. A dt of 0 gives k
    // = 0.
    const float k = 1.0f - std::exp(-std::max(0.0f, dt) / damping);
    position_ = Vector3::Lerp(position_, p, k);
    rotation_ = Quaternion::Slerp(rotation_, q, k);
}

// ---- CameraBrain ----

void CameraBrain::Describe(Schema<CameraBrain>& s) {
    s.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
    s.Field("outputTransform", &CameraBrain::outputTransform);
}

const std::vector<CameraBrain*>& CameraBrain::Live() {
    return Rigs().brains;
}

void CameraBrain::OnEnable() {
    Rigs().brains.push_back(this);
}
void CameraBrain::OnDisable() {
    Remove(Rigs().brains, this);
}

Camera* CameraBrain::OutputCamera() const {
    if (auto* own = owner()->GetComponent<Camera>()) return own;
    return Camera::main();
}

void CameraBrain::AddImpulse(float duration, float magnitude, bool unscaled) {
    // Written as !(x > 0) so that NaN is refused too; duration must be above 0 because Drive
    // divides by it.
    if (!(duration > 0) || !(magnitude > 0) || !std::isfinite(duration) || !std::isfinite(magnitude)) return;
    impulses_.push_back({duration, magnitude, duration, unscaled, {}});
}

float CameraBrain::NextJitter() {
    // A xorshift step: a nonzero seed never becomes zero, which would otherwise repeat forever.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The remainder runs 0 to 20000, so 0 maps to -1, 10000 to 0 and 20000 to 1.
    return static_cast<float>(seed_ % 20001u) / 10000.0f - 1.0f;
}

void CameraBrain::Drive() {
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : Rigs().cameras) {
        // Updates the losing cameras as well, so one that wins later has kept up with its anchor.
        v->UpdateState(dt);
        if (!best || v->priority > best->priority || (v->priority == best->priority && v->liveStamp_ > best->liveStamp_))
            best = v;
    }
    active_ = best;

    // Impulses: each one jitters while it runs, fading with its remaining time; no time
    // passing (a paused scaled impulse) holds its last jitter.
    offset_ = {};
    for (Impulse& i : impulses_) {
        const float step = i.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        if (step > 0) {
            i.remaining -= step;
            // After 0.1 s of a 0.4 s impulse the fade is 0.75, so magnitude 0.2 jitters by at most
            // 0.15 per axis.
            const float fade = std::max(0.0f, i.remaining) / i.duration;
            i.offset = Vector3{NextJitter(), NextJitter(), NextJitter()} * (i.magnitude * fade);
        }
        offset_ += i.offset;
    }
    // An impulse that ran out this step already faded to zero, so dropping it causes no jump.
    impulses_.erase(std::remove_if(impulses_.begin(), impulses_.end(), [](const Impulse& i) { return i.remaining <= 0; }),
                    impulses_.end());
    if (impulses_.empty()) offset_ = {};

    Camera* cam = OutputCamera();
    // Returns only after the impulses have aged, so shakes run out even with nothing to drive.
    if (!best || !cam) return;
    const Quaternion r = best->rotation_;
    Transform* out = outputTransform ? outputTransform.Get() : cam->transform();
    // Rotating the offset shakes along the camera's own axes. The virtual camera's stored pose
    // stays unshaken, so jitter never feeds into its damping.
    out->SetPositionAndRotation(best->position_ + r * offset_, r);
    cam->fieldOfView = best->fieldOfView;
}

// ---- ImpulseSource ----

void ImpulseSource::Describe(Schema<ImpulseSource>& s) {
    s.Field("duration", &ImpulseSource::duration);
    s.Field("magnitude", &ImpulseSource::magnitude);
    s.Field("ignoreTimeScale", &ImpulseSource::ignoreTimeScale);
}

void ImpulseSource::GenerateImpulse(float scale) const {
    // A scale of 0 adds nothing, since AddImpulse refuses a magnitude that is not above 0.
    for (CameraBrain* b : Rigs().brains) b->AddImpulse(duration, magnitude * scale, ignoreTimeScale);
}

void RegisterCameraKitComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<VirtualCamera>(registry, "VirtualCamera");
    ComponentRegistry::Register<CameraBrain>(registry, "CameraBrain");
    ComponentRegistry::Register<ImpulseSource>(registry, "ImpulseSource");
    ComponentRegistry::Register<OrbitRig>(registry, "OrbitRig");
}

}  // namespace engine
