/*
 * Passes poses back and forth between an animated rig and its ragdoll. LateUpdate stores the
 * animated poses in targets_, the following physics steps steer the bodies toward them, and
 * LateUpdate then blends the bones toward where the bodies ended up. The per-muscle arrays run
 * parallel to `muscles`, so index i means the same muscle in each. The valid flags in written_
 * tell Update and CaptureTargets which bones hold a blended pose instead of an animated one.
 */
#include "engine/kits/puppet/PuppetMaster.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/kits/Weight.h"
#include "engine/kits/puppet/PuppetBalance.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Angular velocity (radians per second, world axes) that turns `from` into `to` in `dt`.
Vector3 TurnVelocity(Quaternion from, Quaternion to, float dt) {
    Quaternion d = to * from.Inverse();
    // q and -q are the same rotation; taking the one with w >= 0 turns the short way, by half a
    // turn at most.
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    // Rounding can push w just above 1, where acos would give NaN.
    const float w = std::fmin(1.0f, d.w);
    const float angle = 2.0f * std::acos(w);
    const float s = std::sqrt(std::fmax(0.0f, 1.0f - w * w));
    // s is the sine of half the angle. Near zero there is no usable axis to divide out, so no turn
    // is asked for.
    if (s < 1e-6f || dt <= 0) return {};
    // The vector part is the axis times s, so dividing by s leaves a unit axis. A quarter turn
    // with dt = 0.02 gives 1.571 / 0.02, about 78.5 radians per second.
    return Vector3{d.x, d.y, d.z} * (angle / s / dt);
}

bool Near(Vector3 a, Vector3 b) {
    // Compares squared lengths: 1e-10 stands for a distance of 1e-5.
    return (a - b).SqrMagnitude() < 1e-10f;
}
bool Near(Quaternion a, Quaternion b) {
    // The absolute value lets q and -q count as equal.
    return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-7f;
}

}  // namespace

void PuppetMuscle::Describe(Schema<PuppetMuscle>& s) {
    s.Field("target", &PuppetMuscle::target);
    s.Field("body", &PuppetMuscle::body);
    s.Field("parent", &PuppetMuscle::parent);
}

void PuppetMaster::Describe(Schema<PuppetMaster>& s) {
    s.Field("mappingWeight", &PuppetMaster::mappingWeight);
    s.Field("pinWeight", &PuppetMaster::pinWeight);
    s.Field("muscleWeight", &PuppetMaster::muscleWeight);
    s.Field("muscles", &PuppetMaster::muscles);
    s.Field("pelvisIndex", &PuppetMaster::pelvisIndex);
    s.Field("neckIndex", &PuppetMaster::neckIndex);
    // The schema reaches the state and mode fields directly, not through their setters; ApplyMode
    // in OnEnable is what puts the mode into effect.
    s.Field("state", &PuppetMaster::state_);
    s.Field("mode", &PuppetMaster::mode_);
}

Rigidbody* PuppetMaster::muscleBody(int index) const {
    // An index outside the list gives null, which is how a neckIndex of -1 means no neck.
    if (index < 0 || index >= static_cast<int>(muscles.size())) return nullptr;
    return muscles[static_cast<size_t>(index)].body.Get();
}
Rigidbody* PuppetMaster::pelvisBody() const {
    return muscleBody(pelvisIndex);
}
Rigidbody* PuppetMaster::neckBody() const {
    return muscleBody(neckIndex);
}

void PuppetMaster::Awake() {
    for (size_t i = 0; i < muscles.size(); ++i) {
        Rigidbody* body = muscles[i].body.Get();
        if (!body) continue;
        auto* relay = body->owner()->GetComponent<PuppetMuscleRelay>();
        // A relay already on the object is reused. If two muscles share a body, it reports under
        // the later index.
        if (!relay) relay = body->owner()->AddComponent<PuppetMuscleRelay>();
        relay->master = this;
        relay->index = static_cast<int>(i);
    }
    // Every pose starts out invalid, which makes the first FixedUpdate capture targets if no
    // LateUpdate has run yet.
    targets_.assign(muscles.size(), {});
    written_.assign(muscles.size(), {});
    animatedLocal_.assign(muscles.size(), {});
}

void PuppetMaster::OnEnable() {
    ApplyMode();
}

void PuppetMaster::OnDisable() {
    // Only a switched-off master hides its ragdoll; an object going inactive takes its
    // children with it anyway, and other objects are left alone during that walk.
    if (owner()->activeInHierarchy()) SetMuscleObjectsActive(false);
    // What it wrote before is no pose to restore once the animation has run without it.
    for (auto& w : written_) w.valid = false;
}

// Reviving does not undo the switch made on death: a puppet that was Kinematic stays Active until
// SetMode is called.
void PuppetMaster::SetState(PuppetState s) {
    state_ = s;
    // A killed kinematic puppet must be able to fall.
    if (s == PuppetState::Dead && mode_ == PuppetMode::Kinematic) mode_ = PuppetMode::Active;
    // While the master is off only the fields change; OnEnable applies them later.
    if (enabled() && owner()->activeInHierarchy()) ApplyMode();
}

void PuppetMaster::SetMode(PuppetMode m) {
    mode_ = m;
    if (enabled() && owner()->activeInHierarchy()) ApplyMode();
}

void PuppetMaster::ApplyMode() {
    if (mode_ == PuppetMode::Disabled) {
        SetMuscleObjectsActive(false);
        return;
    }
    SetMuscleObjectsActive(true);
    SetBodiesKinematic(mode_ == PuppetMode::Kinematic);
    if (mode_ == PuppetMode::Kinematic) {
        // Puts the bodies on their targets at once, so entering Kinematic does not leave them to
        // cover the gap in the next physics step.
        CaptureTargets();
        for (size_t i = 0; i < muscles.size(); ++i) {
            Rigidbody* body = muscles[i].body.Get();
            if (body && targets_[i].valid)
                body->transform()->SetPositionAndRotation(targets_[i].position, targets_[i].rotation);
        }
    }
}

void PuppetMaster::SetMuscleObjectsActive(bool active) {
    for (auto& m : muscles) {
        Rigidbody* body = m.body.Get();
        if (!body) continue;
        SceneObject* o = body->owner();
        // Never switch off the master's own object or one of its parents.
        if (transform()->IsChildOf(*o->transform())) continue;
        if (o->activeSelf() != active) o->SetActive(active);
    }
}

void PuppetMaster::SetBodiesKinematic(bool kinematic) {
    for (auto& m : muscles)
        if (Rigidbody* body = m.body.Get(); body && body->isKinematic() != kinematic)
            body->SetKinematic(kinematic);
}

// Takes fresh targets from the bones. It must run before the mapping writes them in a frame, and
// it resizes the arrays so that muscles added after Awake get entries, invalid until captured.
void PuppetMaster::CaptureTargets() {
    targets_.resize(muscles.size());
    written_.resize(muscles.size());
    animatedLocal_.resize(muscles.size());
    for (size_t i = 0; i < muscles.size(); ++i) {
        Transform* bone = muscles[i].target.Get();
        if (!bone) {
            targets_[i].valid = false;
            continue;
        }
        const Vector3 p = bone->position();
        const Quaternion q = bone->rotation();
        // A bone still showing what the mapping wrote was not animated since: keep its target.
        if (written_[i].valid && targets_[i].valid && Near(p, written_[i].position) &&
            Near(q, written_[i].rotation))
            continue;
        targets_[i] = {p, q, true};
        // The local pose is kept for Update to restore; putting back a world pose would leave the
        // bone behind when its parent moves.
        animatedLocal_[i] = {bone->localPosition(), bone->localRotation()};
    }
}

void PuppetMaster::Update() {
    // Undo last frame's mapping before the animators run, so what they leave alone is the
    // animated pose again and never the bodies' pose fed back as a target.
    if (written_.size() != muscles.size() || animatedLocal_.size() != muscles.size()) return;
    for (size_t i = 0; i < muscles.size(); ++i) {
        Transform* bone = muscles[i].target.Get();
        if (!bone || !written_[i].valid || !targets_[i].valid) continue;
        bone->SetLocalPositionAndRotation(animatedLocal_[i].position, animatedLocal_[i].rotation);
    }
}

void PuppetMaster::FixedUpdate() {
    // Covers a physics step that comes before the first LateUpdate, or after the muscle list
    // changed size.
    if (targets_.size() != muscles.size() || (!muscles.empty() && !targets_[0].valid)) CaptureTargets();
    if (mode_ == PuppetMode::Disabled) return;
    const float dt = Time::fixedDeltaTime();
    if (mode_ == PuppetMode::Kinematic) {
        for (size_t i = 0; i < muscles.size(); ++i) {
            Rigidbody* body = muscles[i].body.Get();
            if (!body || !targets_[i].valid) continue;
            body->MovePosition(targets_[i].position);
            body->MoveRotation(targets_[i].rotation);
        }
        return;
    }
    if (state_ == PuppetState::Dead) return;  // limp
    Drive(dt);
}

void PuppetMaster::Drive(float dt) {
    // The balance factors multiply the puppet's own weights, so the balance can let go and recover
    // without overwriting pinWeight or muscleWeight.
    const float pin = kits::Weight01(pinWeight) * kits::Weight01(balancePin);
    const float muscle = kits::Weight01(muscleWeight) * kits::Weight01(balanceMuscle);
    for (size_t i = 0; i < muscles.size(); ++i) {
        const PuppetMuscle& m = muscles[i];
        Rigidbody* body = m.body.Get();
        if (!body || body->isKinematic() || !targets_[i].valid) continue;
        const Pose& t = targets_[i];
        // Position pin.
        if (pin > 0) {
            const Vector3 v = body->velocity();
            // The velocity that would reach the target in exactly one step: 0.1 units away with dt
            // = 0.02 asks for 5 units per second. Starting from rest, a pin of 0.5 then sets 2.5.
            const Vector3 want = (t.position - body->position()) / dt;
            body->SetVelocity(v + (want - v) * pin);
        }
        // Rotation: the root in world space (held by the pin), the others relative to their parent.
        const Rigidbody* parentBody = m.parent >= 0 && m.parent < static_cast<int>(i)
                                          ? muscles[static_cast<size_t>(m.parent)].body.Get()
                                          : nullptr;
        // A parent counts only if it is listed before this muscle; with any other index the muscle
        // is handled like the root, in world space and by pin alone.
        const Pose* parentTarget = parentBody ? &targets_[static_cast<size_t>(m.parent)] : nullptr;
        Quaternion goal = t.rotation;
        Vector3 baseSpin;
        float weight = pin;
        if (parentBody && parentTarget->valid) {
            // Takes the bone's rotation relative to its parent in the animation and applies it to
            // the parent's real body, so limbs keep their pose on a tilted torso. With targets at
            // yaw 90 and 120 and the parent body at yaw 10, the goal is yaw 40.
            goal = parentBody->rotation() * (parentTarget->rotation.Inverse() * t.rotation);
            // Parents come first in the loop, so this is the spin already set for this step;
            // without it a limb would lag behind its turning parent.
            baseSpin = parentBody->angularVelocity();
            // The stronger of the two wins, so a fully pinned puppet holds its rotations even with
            // weak muscles.
            weight = std::fmax(pin, muscle);
        }
        if (weight > 0) {
            const Vector3 w = body->angularVelocity();
            const Vector3 want = baseSpin + TurnVelocity(body->rotation(), goal, dt);
            body->SetAngularVelocity(w + (want - w) * weight);
        }
    }
}

void PuppetMaster::LateUpdate() {
    // Captured before the early return, so Kinematic mode also gets fresh targets to follow.
    CaptureTargets();
    const bool map = mode_ == PuppetMode::Active && kits::Weight01(mappingWeight) > 0;
    if (!map) {
        // With no mapping there is nothing for Update to undo, and the next capture must not
        // mistake a bone for one still showing a blend.
        for (auto& w : written_) w.valid = false;
        return;
    }
    const float k = kits::Weight01(mappingWeight);
    std::vector<Pose>& out = mapped_;  // kept: a steady frame's mapping allocates nothing
    // All blends are worked out before any bone is written, so moving a bone cannot alter a body
    // pose that is still to be read.
    out.assign(muscles.size(), Pose{});
    for (size_t i = 0; i < muscles.size(); ++i) {
        Rigidbody* body = muscles[i].body.Get();
        if (!body || !targets_[i].valid || !muscles[i].target) continue;
        const Transform* bt = body->transform();
        out[i] = {Vector3::Lerp(targets_[i].position, bt->position(), k),
                  Quaternion::Slerp(targets_[i].rotation, bt->rotation(), k), true};
    }
    for (size_t i = 0; i < muscles.size(); ++i) {
        written_[i].valid = false;
        if (!out[i].valid) continue;
        muscles[i].target->SetPositionAndRotation(out[i].position, out[i].rotation);
    }
    // Read back after all writes: a parent written after its child would have moved it.
    for (size_t i = 0; i < muscles.size(); ++i)
        if (out[i].valid) written_[i] = {muscles[i].target->position(), muscles[i].target->rotation(), true};
}

void PuppetMaster::ReportCollision(int muscleIndex, const Collision& c) {
    MuscleCollision mc{muscleIndex, &c};
    onMuscleCollision(mc);
}

// A relay whose master is gone drops the collision.
void PuppetMuscleRelay::OnCollisionEnter(const Collision& c) {
    if (PuppetMaster* m = master.Get()) m->ReportCollision(index, c);
}

// A hit's impulse builds up over the steps of its contact, so those count too.
void PuppetMuscleRelay::OnCollisionStay(const Collision& c) {
    if (PuppetMaster* m = master.Get()) m->ReportCollision(index, c);
}

// PuppetMuscle is not registered here because it is a plain struct held in the master's `muscles`,
// not a component.
void RegisterPuppetComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<PuppetMaster>(registry, "PuppetMaster");
    ComponentRegistry::Register<PuppetMuscleRelay>(registry, "PuppetMuscleRelay");
    ComponentRegistry::Register<PuppetBalance>(registry, "PuppetBalance");
}

}  // namespace engine
