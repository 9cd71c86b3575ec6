// AnimalController: walks, runs, turns and jumps an animal's body on the ground.
//
// The body is the Rigidbody on the controller's object (its colliders on the object and on
// children form its shape; the pivot is where the feet touch the ground). Everything happens
// in FixedUpdate, before the physics step, so a run is the same at the same fixed step:
// - Ground: a sphere cast (a ray for radius 0) from `groundCheckHeight` above the pivot
//   straight down, against `groundLayerMask`, skipping the body's own colliders. The body is
//   grounded when that ground lies at most `groundCheckDistance` below the pivot and is no
//   steeper than `maxSlopeAngle`; a jump counts as airborne until the body falls again.
// - Move: Move(direction) sets a world direction, kept until changed; its length (at most 1)
//   scales the current gear's speed. The body turns its heading towards the direction at the
//   gear's turn speed, and runs along its heading as far as it faces the direction (turning on
//   the spot when the direction is behind it). Horizontal speed changes at `acceleration`;
//   in the air only input changes it (at `airControl` times the acceleration). On the ground
//   the velocity follows the slope at the same horizontal speed, the slope's pull along itself
//   is cancelled (the body stands on a slope) and a body above the ground keeps falling onto
//   it; in the air gravity acts, scaled by `gravityMultiplier` while the body uses the
//   engine's gravity.
// - Jump(): a request taken at the next physics step: the body leaves the ground with the
//   vertical speed that carries it `jumpHeight` × `jumpHeightMultiplier` high (its apex as
//   stepped at the fixed step, under the scaled gravity). A request while airborne,
//   disabled or with a kinematic body is dropped, never kept for later.
// - While enabled the controller owns its body's upright pose and grip: it freezes the body's
//   x and z rotation and makes its solid colliders frictionless (it sets the velocity itself);
//   disabling it gives back the constraints and materials they had, and forgets the move
//   direction and any jump request. A kinematic body is left alone. The cast sees every
//   collider on the mask but the body's own: keep the animal's other bodies (ragdoll parts,
//   riders) on layers outside it.
// - Animator: every physics step the parameters named below are written on `animator` (the
//   first Animator on the object or its children when not set); an empty name, or a
//   parameter the animator does not have, is skipped.
//
// Authored in a template, e.g.:
//   { "type": "AnimalController", "fields": {
//       "speedGears": [ { "name": "Walk", "speed": 1.5, "turnSpeed": 120 },
//                       { "name": "Run", "speed": 7, "turnSpeed": 180, "animatorSpeed": 1 } ],
//       "jumpHeight": 0.25, "jumpHeightMultiplier": 7, "groundLayers": [ "Default", "Ground" ],
//       "forwardSpeedParameter": "Speed", "groundedParameter": "Grounded" } }
// - Animation tag: after every physics step the controller names what its body does: Action
//   while an action plays (set `action`, cleared by WakeAnimal), Jump from take-off to landing,
//   Fall while off the ground otherwise, Locomotion while it moves or is asked to, else Idle;
//   every change raises onAnimationTagChanged. It neither flies nor swims (canFly is false).
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

namespace engine {

class Animator;
class Collider;
class Rigidbody;
template <class T>
class Schema;

// One gait of the controller.
struct SpeedGear {
    std::string name;         // "Walk", "Trot", "Run"
    float speed = 2;          // metres per second at full input
    float turnSpeed = 180;    // degrees per second
    float animatorSpeed = 1;  // written to the speed-multiplier parameter in this gear
    static void Describe(Schema<SpeedGear>& s);
};

enum class AnimalTag { Locomotion = 0, Idle = 1, Recover = 2, Jump = 3, Action = 4, Fall = 5 };

class AnimalController final : public Component {
public:
    static void Describe(Schema<AnimalController>& s);

    // ---- requests ----
    void Move(Vector3 direction);  // world direction; only its horizontal part counts
    void Stop() { Move(Vector3::Zero()); }
    Vector3 moveDirection() const { return move_; }
    void Jump();
    bool jumpRequested() const { return jumpRequest_; }

    // ---- gears ----
    int gear() const { return currentGear_; }
    void SetGear(int index);              // clamped to the list
    bool SetGear(std::string_view name);  // false when no gear has that name
    void GearUp() { SetGear(currentGear_ + 1); }
    void GearDown() { SetGear(currentGear_ - 1); }
    void Walk() { SetGear(0); }
    void Trot() { SetGear(1); }
    void Run() { SetGear(2); }
    SpeedGear* FindGear(std::string_view name);
    const SpeedGear& currentGear() const;

    // ---- animation tag and actions ----
    AnimalTag animationTag() const { return tag_; }
    Event<AnimalTag> onAnimationTagChanged;
    bool action = false;      // an action plays
    float movementAxisX = 0;  // sideways movement asked for (not walked: the body turns instead)
    void WakeAnimal() { action = false; }
    bool canFly() const { return false; }
    bool isFlying() const { return false; }
    bool isSwimming() const { return false; }

    // ---- state, as of the last physics step ----
    bool isGrounded() const { return grounded_; }
    bool isJumping() const { return jumping_; }  // from take-off until it lands
    Vector3 groundNormal() const { return groundNormal_; }
    float forwardSpeed() const { return forwardSpeed_; }  // metres per second along the heading
    float turnAmount() const { return turnAmount_; }      // -1 (left) to 1 (right) of the turn speed
    Rigidbody* rigidbody() const { return body_.Get(); }

    // ---- tuning (authored; the game may change them at run time) ----
    std::vector<SpeedGear> speedGears = {{"Walk", 1.5f, 120, 1}, {"Trot", 3.5f, 150, 1}, {"Run", 7, 180, 1}};
    int startGear = 0;
    float acceleration = 20;  // metres per second squared
    float airControl = 0.5f;  // share of the acceleration in the air
    float jumpHeight = 1;     // metres at multiplier 1
    float jumpHeightMultiplier = 1;
    float gravityMultiplier = 1;
    float groundCheckHeight = 0.5f;         // cast origin above the pivot
    float groundCheckRadius = 0.2f;         // 0: a ray
    float groundCheckDistance = 0.3f;       // how far below the pivot ground still counts
    float maxSlopeAngle = 45;               // degrees
    uint32_t groundLayerMask = ~(1u << 2);  // all but "Ignore Raycast"
    std::vector<std::string> groundLayers;  // names; when given they replace the mask at wake
    Ref<Animator> animator;
    std::string forwardSpeedParameter = "Speed";               // float, metres per second
    std::string turnParameter = "Turn";                        // float, -1 to 1
    std::string groundedParameter = "Grounded";                // bool
    std::string jumpTrigger = "Jump";                          // trigger, at take-off
    std::string speedMultiplierParameter = "SpeedMultiplier";  // float, the gear's animatorSpeed

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    struct Grip {
        Ref<Collider> collider;
        PhysicMaterial material;
    };
    void TakeHold();  // the upright constraints and frictionless colliders
    void CheckGround(Vector3 pivot);
    void WriteAnimator(bool jumped);
    void UpdateTag(bool kinematic);
    AnimalTag tag_ = AnimalTag::Idle;

    Ref<Rigidbody> body_;
    Vector3 move_;
    bool jumpRequest_ = false;
    int currentGear_ = 0;
    bool grounded_ = false;
    std::vector<RaycastHit> groundHits_;  // the ground test's, kept for its capacity
    bool jumping_ = false;
    Vector3 groundNormal_ = Vector3::Up();
    float forwardSpeed_ = 0;
    float turnAmount_ = 0;
    bool holding_ = false;  // constraints and grips taken over
    uint32_t savedConstraints_ = 0;
    std::vector<Grip> grips_;
    bool warnedNoBody_ = false;
};

}  // namespace engine
