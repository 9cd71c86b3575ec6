/*
 * Bends a chain of bones towards a look point on top of the pose they already have. Each
 * LateUpdate first undoes its own previous turn where nothing else has changed the bone, then
 * moves the blend weight, records the base pose and applies an equal part of the limited turn to
 * each bone. RestorePose depends on base_ and written_ matching bones by index, and OnDisable uses
 * it to hand the bones back.
 */
#include "engine/kits/locomotion/AnimalLookAt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// The shortest rotation taking direction a to direction b (both unit length).
Quaternion FromTo(Vector3 a, Vector3 b, float& degrees) {
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    float d = std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    degrees = std::acos(d) * kRadToDeg;
    Vector3 axis = Vector3::Cross(a, b).Normalized();
    if (axis == Vector3::Zero()) {
        if (d > 0) return Quaternion::Identity();
        // Straight behind: turn round about the up direction (as far as it is square to a).
        Vector3 ref = std::fabs(a.y) < 0.9f ? Vector3::Up() : Vector3::Right();
        // Taking away the part of ref along a leaves an axis square to a; a nearly vertical a
        // needs the other ref, or almost nothing would be left.
        axis = (ref - a * Vector3::Dot(a, ref)).Normalized();
    }
    return Quaternion::AngleAxis(degrees, axis);
}

}  // namespace

void AnimalLookAt::Describe(Schema<AnimalLookAt>& s) {
    s.Field("active", &AnimalLookAt::active);
    s.Field("aim", &AnimalLookAt::aim);
    s.Field("Target", &AnimalLookAt::Target);
    s.Field("bones", &AnimalLookAt::bones);
    s.Field("maxAngle", &AnimalLookAt::maxAngle);
    s.Field("blendTime", &AnimalLookAt::blendTime);
    s.Field("aimDistance", &AnimalLookAt::aimDistance);
}

bool AnimalLookAt::hasLookPoint() const {
    return Target.Get() != nullptr || (aim && Camera::main() != nullptr);
}

Vector3 AnimalLookAt::lookPoint() const {
    if (Transform* t = Target.Get()) return t->position();
    if (aim)
        if (Camera* c = Camera::main()) return c->transform()->position() + c->transform()->forward() * aimDistance;
    return Vector3::Zero();
}

void AnimalLookAt::RestorePose() {
    for (size_t i = 0; i < bones.size() && i < written_.size(); ++i) {
        Transform* b = bones[i].Get();
        // An exact match means nobody has posed the bone since our write, so the old base returns;
        // a bone posed anew keeps its new rotation.
        if (b && b->localRotation() == written_[i]) b->SetLocalRotation(base_[i]);
    }
    // LateUpdate can return before writing again, and a stale list must not be restored a second
    // time.
    written_.clear();
}

void AnimalLookAt::LateUpdate() {
    RestorePose();
    bool looking = active && hasLookPoint();
    float step = blendTime > 0 ? Time::deltaTime() / blendTime : 1.0f;
    // With blendTime 0.2 and a 0.02 s frame the weight moves by 0.1, so a full blend takes about
    // ten frames.
    weight_ = std::clamp(weight_ + (looking ? step : -step), 0.0f, 1.0f);
    if (bones.empty() || weight_ <= 0) return;
    Transform* end = bones.back().Get();
    if (!end) return;

    base_.assign(bones.size(), Quaternion::Identity());
    for (size_t i = 0; i < bones.size(); ++i)
        if (Transform* b = bones[i].Get()) base_[i] = b->localRotation();

    // Fading out with nothing to look at keeps the last look point; none known: straight on.
    Vector3 toPoint = (looking ? lookPoint() : lastPoint_) - end->position();
    if (looking) lastPoint_ = lookPoint();
    Vector3 dir = toPoint.Normalized();
    if (dir == Vector3::Zero()) return;
    float angle = 0;
    Quaternion full = FromTo(end->forward(), dir, angle);
    float limit = std::max(0.0f, maxAngle);
    // For example, a 120 degree turn with limit 80, weight 0.5 and 4 bones gives 80 / 120 * 0.5 /
    // 4 = 0.083, about 10 degrees per bone and 40 at the end of the chain.
    float share = (angle > limit && angle > 0 ? limit / angle : 1.0f) * weight_ / static_cast<float>(bones.size());
    Quaternion part = Quaternion::Slerp(Quaternion::Identity(), full, share);

    written_.assign(bones.size(), Quaternion::Identity());
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* b = bones[i].Get();
        if (!b) continue;
        // The turn is applied in world space and children inherit it from their parents, so the
        // parts add up along the chain.
        b->SetRotation(part * b->rotation());
        // Read back from the transform so that RestorePose compares with the value it really
        // holds.
        written_[i] = b->localRotation();
    }
}

void AnimalLookAt::OnDisable() {
    RestorePose();
    // Enabling again then blends in from the animated pose.
    weight_ = 0;
}

}  // namespace engine
