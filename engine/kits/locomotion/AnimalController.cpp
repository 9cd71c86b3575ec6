/*
 * Moves an animal's Rigidbody from stored requests: Move and Jump only note a wish, and
 * FixedUpdate turns it into yaw rate, velocity and forces once per physics step. Each step takes
 * hold of the body, tests the ground, turns, works out the speed, picks a jump, ground or air
 * velocity, and then reports to the animator and the tag. The current gear supplies the speed and
 * turn rate. While held, the body cannot tilt and its colliders have no friction; OnDisable puts
 * back what TakeHold saved.
 */
#include "engine/kits/locomotion/AnimalController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep) {
    Vector3 d = to - from;
    float m = d.Magnitude();
    // Lands exactly on the goal instead of stepping past it, and avoids dividing by a zero length.
    if (m <= maxStep || m < 1e-6f) return to;
    return from + d * (maxStep / m);
}

}  // namespace

void SpeedGear::Describe(Schema<SpeedGear>& s) {
    s.Field("name", &SpeedGear::name);
    s.Field("speed", &SpeedGear::speed);
    s.Field("turnSpeed", &SpeedGear::turnSpeed);
    s.Field("animatorSpeed", &SpeedGear::animatorSpeed);
}

void AnimalController::Describe(Schema<AnimalController>& s) {
    s.Field("speedGears", &AnimalController::speedGears);
    s.Field("startGear", &AnimalController::startGear);
    s.Field("acceleration", &AnimalController::acceleration);
    s.Field("airControl", &AnimalController::airControl);
    s.Field("jumpHeight", &AnimalController::jumpHeight);
    s.Field("jumpHeightMultiplier", &AnimalController::jumpHeightMultiplier);
    s.Field("gravityMultiplier", &AnimalController::gravityMultiplier);
    s.Field("groundCheckHeight", &AnimalController::groundCheckHeight);
    s.Field("groundCheckRadius", &AnimalController::groundCheckRadius);
    s.Field("groundCheckDistance", &AnimalController::groundCheckDistance);
    s.Field("maxSlopeAngle", &AnimalController::maxSlopeAngle);
    s.Field("groundLayerMask", &AnimalController::groundLayerMask);
    s.Field("groundLayers", &AnimalController::groundLayers);
    s.Field("animator", &AnimalController::animator);
    s.Field("forwardSpeedParameter", &AnimalController::forwardSpeedParameter);
    s.Field("turnParameter", &AnimalController::turnParameter);
    s.Field("groundedParameter", &AnimalController::groundedParameter);
    s.Field("jumpTrigger", &AnimalController::jumpTrigger);
    s.Field("speedMultiplierParameter", &AnimalController::speedMultiplierParameter);
}

void AnimalController::Move(Vector3 direction) {
    // A NaN here would end up in the body's velocity; the earlier wish stays in force instead.
    if (!math::IsFinite(direction)) return;
    // Kept until the next call or until the controller is disabled, so one call keeps the animal
    // going.
    move_ = direction;
}

void AnimalController::Jump() {
    // A request to a disabled controller would otherwise fire when it is enabled again.
    if (isActiveAndEnabled()) jumpRequest_ = true;
}

void AnimalController::SetGear(int index) {
    if (speedGears.empty()) {
        currentGear_ = 0;
        return;
    }
    // With three gears, 7 selects gear 2 and -1 selects gear 0.
    currentGear_ = std::clamp(index, 0, static_cast<int>(speedGears.size()) - 1);
}

bool AnimalController::SetGear(std::string_view name) {
    for (size_t i = 0; i < speedGears.size(); ++i)
        if (speedGears[i].name == name) {
            currentGear_ = static_cast<int>(i);
            return true;
        }
    // An unknown name leaves the current gear as it was.
    return false;
}

// The pointer leads into speedGears, so it must not be kept across a change to that list.
SpeedGear* AnimalController::FindGear(std::string_view name) {
    for (auto& g : speedGears)
        if (g.name == name) return &g;
    return nullptr;
}

const SpeedGear& AnimalController::currentGear() const {
    static const SpeedGear kStill{"", 0, 0, 1};
    // Covers an empty list and an index left past the end after gears were removed.
    if (currentGear_ < 0 || currentGear_ >= static_cast<int>(speedGears.size())) return kStill;
    return speedGears[currentGear_];
}

void AnimalController::Awake() {
    body_ = owner()->GetComponent<Rigidbody>();
    if (!animator) animator = owner()->GetComponentInChildren<Animator>(true);
    // Names, when given, replace groundLayerMask entirely; if none is known, the mask becomes 0.
    if (!groundLayers.empty()) {
        uint32_t mask = 0;
        for (const auto& name : groundLayers) {
            int layer = Layers::NameToLayer(name);
            if (layer < 0)
                Log::Warning("AnimalController: unknown ground layer \"" + name + "\"", owner());
            else
                mask |= LayerMask::Of(layer);
        }
        groundLayerMask = mask;
    }
    SetGear(startGear);
}

void AnimalController::OnEnable() {
    TakeHold();
}

void AnimalController::TakeHold() {
    Rigidbody* rb = body_.Get();
    // FixedUpdate calls this every step, and a second pass would save the frozen constraints and
    // slick materials as if they were the originals.
    if (!rb || holding_) return;
    holding_ = true;
    savedConstraints_ = rb->constraints();
    // Leaves yaw as the only free turn, so bumps cannot tip the animal over.
    rb->SetConstraints(savedConstraints_ | kFreezeRotationX | kFreezeRotationZ);
    grips_.clear();
    for (Collider* c : owner()->GetComponentsInChildren<Collider>(true)) {
        // Triggers have no contact friction, and child colliders that belong to another body are
        // not this controller's to change.
        if (c->isTrigger() || c->attachedRigidbody() != rb) continue;
        grips_.push_back({c, c->material()});
        // Friction would work against the velocity that FixedUpdate sets each step.
        PhysicMaterial slick = c->material();
        slick.dynamicFriction = 0;
        slick.staticFriction = 0;
        c->SetMaterial(slick);
    }
}

void AnimalController::OnDisable() {
    // Requests are dropped so that enabling again starts without an old wish.
    move_ = Vector3::Zero();
    jumpRequest_ = false;
    if (!holding_) return;
    holding_ = false;
    if (Rigidbody* rb = body_.Get()) rb->SetConstraints(savedConstraints_);
    for (auto& g : grips_)
        if (Collider* c = g.collider.Get()) c->SetMaterial(g.material);
    grips_.clear();
}

void AnimalController::CheckGround(Vector3 pivot) {
    grounded_ = false;
    groundNormal_ = Vector3::Up();
    Rigidbody* rb = body_.Get();
    const float radius = std::max(0.0f, groundCheckRadius);
    // The sphere must start above the pivot's level by more than its radius, or it could begin
    // inside the ground.
    const float height = std::max(groundCheckHeight, radius + 0.01f);
    const Vector3 origin = pivot + Vector3::Up() * height;
    // With height 0.5, radius 0.2 and distance 0.1 the sphere travels 0.4, and its lowest point
    // ends 0.1 below the pivot.
    const float reach = height - radius + std::max(0.0f, groundCheckDistance);
    std::vector<RaycastHit>& hits = groundHits_;  // kept: a step's ground test allocates nothing
    if (radius > 0)
        Physics::SphereCastNonAlloc(origin, radius, Vector3{0, -1, 0}, hits, reach, groundLayerMask,
                                    QueryTriggerInteraction::Ignore);
    else
        Physics::RaycastNonAlloc(origin, Vector3{0, -1, 0}, hits, reach, groundLayerMask,
                                 QueryTriggerInteraction::Ignore);
    for (const RaycastHit& h : hits) {  // nearest first
        // The cast starts within the animal's own space, and its own colliders must not count as
        // ground.
        if (h.collider && h.collider->attachedRigidbody() == rb) continue;
        // The angle between the normal and straight up: a normal.y of 0.866 is a slope of 30
        // degrees. A nearest surface that is too steep ends the search, so ground below it is not
        // used.
        float slope = std::acos(std::clamp(h.normal.y, -1.0f, 1.0f)) * kRadToDeg;
        if (slope > maxSlopeAngle) return;  // too steep: slides off
        groundNormal_ = h.normal;
        grounded_ = true;
        return;
    }
}

void AnimalController::FixedUpdate() {
    if (!body_) body_ = owner()->GetComponent<Rigidbody>();  // added after the controller
    Rigidbody* rb = body_.Get();
    if (!rb) {
        if (!warnedNoBody_) Log::Warning("AnimalController: no Rigidbody on its object", owner());
        warnedNoBody_ = true;
        return;
    }
    // Needed for a body that was added after OnEnable; otherwise it returns at once.
    TakeHold();
    // Taken and cleared before the kinematic exit, so a jump asked for in mid-air or while
    // kinematic is dropped, not saved for the landing.
    const bool jumpAsked = jumpRequest_;
    jumpRequest_ = false;
    if (rb->isKinematic()) {
        grounded_ = false;
        forwardSpeed_ = turnAmount_ = 0;
        WriteAnimator(false);
        UpdateTag(true);
        return;
    }
    const float dt = Time::fixedDeltaTime();
    const Vector3 velocity = rb->velocity();

    CheckGround(rb->position());
    // A body still rising from its jump has not landed, whatever the cast found.
    if (jumping_ && velocity.y > 0.01f) grounded_ = false;
    if (grounded_) jumping_ = false;

    // Heading: turn towards the requested direction at the gear's turn speed.
    const SpeedGear& g = currentGear();
    Vector3 heading = Flat(rb->rotation() * Vector3::Forward()).Normalized();
    if (heading == Vector3::Zero()) heading = Vector3::Forward();
    Vector3 wish = Flat(move_);
    // A wish of length 0.5 asks for half the gear's speed; longer than 1 asks for no more than
    // full speed.
    float amount = std::min(1.0f, wish.Magnitude());
    Vector3 wishDir = wish.Normalized();
    float yawRate = 0;  // degrees per second, positive turns right
    float facing = 0;   // how far the heading points the wished way: 0 to 1
    if (amount > 1e-3f) {
        // Facing 60 degrees away halves the target speed, and 90 degrees or more makes it zero, so
        // the animal turns before it runs.
        facing = std::max(0.0f, Vector3::Dot(heading, wishDir));
        float angle =
            std::atan2(Vector3::Cross(heading, wishDir).y, Vector3::Dot(heading, wishDir)) * kRadToDeg;
        float turn = std::max(0.0f, g.turnSpeed);
        // angle / dt is the rate that finishes the turn in this step. With 1 degree left and dt
        // 0.02 that is 50 degrees per second, so a gear allowing 120 does not overshoot.
        yawRate = std::clamp(angle / dt, -turn, turn);
    }
    // Replaces any spin from collisions, and stops the turn when there is no wish.
    rb->SetAngularVelocity({0, yawRate * kDegToRad, 0});

    // Speed along the heading. On the ground the velocity is split into its part along the
    // ground and its part into it; in the air, with no input, the body keeps its momentum.
    const Vector3 n = groundNormal_;
    // Negative while the body moves into the surface, positive while it moves away.
    const float intoGround = grounded_ ? Vector3::Dot(velocity, n) : 0;
    const Vector3 along = velocity - n * intoGround;
    Vector3 target = heading * (g.speed * amount * facing);
    Vector3 flat = Flat(grounded_ ? along : velocity);
    // On the ground this also runs without a wish: the target is then zero and the animal brakes.
    if (grounded_ || amount > 1e-3f) {
        float accel = acceleration * (grounded_ ? 1.0f : std::clamp(airControl, 0.0f, 1.0f));
        flat = MoveTowards(flat, target, std::max(0.0f, accel) * dt);
    }

    bool jumped = false;
    Vector3 next;
    const float scale = rb->useGravity() ? std::max(0.0f, gravityMultiplier) : 1.0f;
    const Vector3 gravity = Physics::gravity() * scale;
    if (grounded_ && jumpAsked) {
        // The take-off speed whose apex, stepped at dt, is the jump height.
        float height = std::max(0.0f, jumpHeight * jumpHeightMultiplier);
        float g0 = gravity.Magnitude();
        // The half-step term makes up for gravity cutting the speed before the body moves. With
        // gravity 10, height 1.25 and dt 0.02 the take-off is 5 + 0.1 = 5.1, which peaks at 1.25
        // after 25 steps.
        float up = height > 0 ? std::sqrt(2 * g0 * height) + g0 * dt / 2 : 0;
        next = flat + Vector3::Up() * up;
        // Cleared now so that the extra gravity below acts from this very step, as the take-off
        // speed assumes.
        grounded_ = false;
        jumping_ = jumped = true;
    } else if (grounded_) {
        // Along the ground plane at the same horizontal speed; a body above the ground keeps
        // falling onto it. The slope's pull is taken out, so it stands still on a slope.
        float rise = n.y > 1e-3f ? -Vector3::Dot(flat, n) / n.y : 0;
        // On a 45 degree slope a horizontal speed of 2 uphill gets a rise of 2. Motion into the
        // ground is kept but motion away from it is dropped, so the animal does not hop off.
        next = flat + Vector3::Up() * rise + n * std::min(0.0f, intoGround);
        if (rb->useGravity()) {
            // The part of gravity that runs along the slope, zero on level ground. It uses plain
            // gravity because the multiplier is not applied while grounded.
            Vector3 pull = Physics::gravity() - n * Vector3::Dot(Physics::gravity(), n);
            rb->AddForce(-pull, ForceMode::Acceleration);
        }
    } else {
        next = flat + Vector3::Up() * velocity.y;
    }
    // The physics step already applies gravity once, so only the difference is added: a multiplier
    // of 2.5 adds 1.5 times gravity.
    if (!grounded_ && rb->useGravity() && scale != 1)
        rb->AddForce(Physics::gravity() * (scale - 1), ForceMode::Acceleration);
    rb->SetVelocity(next);

    forwardSpeed_ = Vector3::Dot(flat, heading);
    // A share of the gear's turn rate, from -1 (full left) to 1 (full right).
    turnAmount_ = g.turnSpeed > 0 ? yawRate / g.turnSpeed : 0;
    WriteAnimator(jumped);
    UpdateTag(false);
}

void AnimalController::UpdateTag(bool kinematic) {
    AnimalTag t = AnimalTag::Idle;
    // The order sets priority: an action hides all else, and a jump is tested before a fall
    // because a jumping body is off the ground too. A grounded animal pushing against a wall still
    // counts as moving, through its wish.
    if (action)
        t = AnimalTag::Action;
    else if (kinematic)
        t = AnimalTag::Idle;
    else if (jumping_)
        t = AnimalTag::Jump;
    else if (!grounded_)
        t = AnimalTag::Fall;
    else if (std::fabs(forwardSpeed_) > 0.1f || Flat(move_).SqrMagnitude() > 1e-6f)
        t = AnimalTag::Locomotion;
    if (t == tag_) return;
    // Stored before the call, so a handler that looks at tag_ finds the new value.
    tag_ = t;
    onAnimationTagChanged(t);
}

void AnimalController::WriteAnimator(bool jumped) {
    Animator* a = animator.Get();
    if (!a) return;
    // Parameters that are unnamed or that the animator lacks are skipped, so simpler animators
    // work too.
    auto has = [a](const std::string& name) { return !name.empty() && a->HasParameter(name); };
    if (has(forwardSpeedParameter)) a->SetFloat(forwardSpeedParameter, forwardSpeed_);
    if (has(turnParameter)) a->SetFloat(turnParameter, turnAmount_);
    if (has(groundedParameter)) a->SetBool(groundedParameter, grounded_);
    if (has(speedMultiplierParameter)) a->SetFloat(speedMultiplierParameter, currentGear().animatorSpeed);
    // Fires on the take-off step alone, while the values above are written on every call.
    if (jumped && has(jumpTrigger)) a->SetTrigger(jumpTrigger);
}

}  // namespace engine
