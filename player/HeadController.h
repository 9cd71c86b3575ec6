// HeadController: the deer's body. It owns three mechanics:
// - the neck: a neck press where the aim finds something stickable makes the deer go limp,
//   swing back and forward, and stretch its head along the aim until the antlers stick; the
//   spring joint then pulls the ragdoll towards the stuck point, harder the longer it stays;
//   a neck release (or a jump) pulls the antlers out;
// - the ragdoll: going limp (neck stretch, blow-offs, death) and getting up again, with the
//   locomotion controller, the animation and the own gravity switched off and on;
// - the pause reaction: the body freezes while the time scale is 0.
//
// Neck states: free (head on its parent) -> swinging (ragdoll, sequence running) ->
// travelling (head detached, moving to the marker) -> stuck (IsStuck, spring ramping) -> free.
// The marker of a stretch is parented to what the antlers hit, so it moves with it and dies
// with it; a marker that is gone or inactive releases the antlers at the next physics step.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class AnimalController;
class AnimalFootsteps;
class AnimalInput;
class AnimalLookAt;
class Animator;
class PuppetMaster;
class Rigidbody;
class SceneObject;
class SpringJoint;
class Transform;
template <class T>
class Schema;
}  // namespace engine

class GravityController;
class RayController;

class HeadController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<HeadController>& s);

    // ---- authored ----
    engine::Ref<engine::Transform> headTransform;   // the head; child of headParent while the neck is in
    engine::Ref<engine::Transform> neckTransform;   // the neck bone, reset to kNeckRestAngles on return
    engine::Ref<engine::Transform> pelvisTransform; // the animated body's pelvis
    engine::Ref<engine::SceneObject> target_long;   // a marker riders hand to what they ride
    engine::Ref<engine::SpringJoint> spring;        // its strength is driven every frame
    float springPower = 1000;      // strength at the moment the antlers stick
    float neckSpeed = 0.01f;       // seconds of head travel per unit of distance
    float animSpeed_back = 0.2f;   // wind-up swing, seconds
    float animSpeed_front = 0.05f; // forward swing, seconds
    engine::Vector3 backAnimBuffer;   // degrees added to the aim for the wind-up
    engine::Vector3 frontAnimBuffer;  // degrees added to the aim for the forward swing
    engine::Ease headBackEase = engine::Ease::OutQuad;
    engine::Vector3 lookBuffer;               // degrees added to the aim of both swings
    engine::Vector3 headStuckRotationBuffer;  // degrees added to the head aimed at the surface
    float headStuckPosiBuffer = 0;            // the stuck point moves this far against the head's right
    std::string stuckPosiObj_original;        // marker template; its first child shows once stuck
    engine::Ref<engine::Transform> headParent;  // empty: the head's parent when the controller first runs

    // ---- taken when the controller first runs ----
    engine::Ref<engine::Rigidbody> rig;
    engine::Ref<engine::PuppetMaster> puppet;
    engine::Ref<engine::Transform> puppetPelvisTransform;
    engine::Vector3 headPosi_original;
    engine::Quaternion headRota_original;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AnimalController> animal;
    engine::Ref<engine::AnimalInput> riderInput;
    engine::Ref<engine::AnimalFootsteps> stepsManager;
    engine::Ref<engine::AnimalLookAt> lookAt;
    engine::Ref<GravityController> gravity;
    engine::Ref<RayController> RayCTRL;

    // ---- state ----
    engine::Sequence headSequence;
    engine::Ref<engine::SceneObject> currentStuckPosiObj;
    float lastStuckTime = 0;  // game seconds when the antlers last stuck or left
    bool IsStuck = false;
    engine::Rigidbody* PevilsRig();  // the rigid body of puppetPelvisTransform

    static constexpr float kSpringMin = 600;
    static constexpr float kSpringPerSecond = 800;
    static constexpr float kSpringMax = 15000;
    static inline const engine::Vector3 kNeckRestAngles{0, 0, 6.237f};
    // Spring strength after `secondsStuck` seconds with the antlers in.
    static float StuckSpring(float secondsStuck);

    // ---- input ----
    void GetButtonDown_Neck();
    void GetButtonUp_Neck();
    void GetButtonDown_Jump();

    // ---- neck ----
    void AntlersStuck(engine::Vector3 point, engine::SceneObject* target);
    void AntlersLeave();
    void headMove_Return();
    bool CanHeadLong() const;

    // ---- ragdoll ----
    void ActivateRagDoll(bool isDead);
    void DisactivateRagDoll();
    void GetUpFinished();
    void ModifyPuppetPelvisPosition();
    void ModifyPuppetPelvisPosition_WithPuppetCheck();
    // The body stands under the puppet's pelvis (which sits in the torso) by the pelvis bone's
    // standing offset, never below the ground beneath it, upright; the pelvis bone goes back
    // to its standing pose on the body.
    void ModifyCharacterPosition();
    void LookForward();

    void TimeScaleChange(bool isZero);

    void Awake() override;
    void Start() override;
    // A stretch does not outlive the controller: the head would hang where it was and its
    // marker stay on the wall.
    void OnDisable() override;
    void UpdateMe() override;
    void FixedUpdateMe() override;

private:
    void InitIfNeeded();
    void headMove_Long(engine::Vector3 point);
    void headLongFin();
    engine::Routine HeadTravel(engine::Ref<engine::Transform> target, engine::Ref<engine::SceneObject> marker,
                               float duration);

    bool initialized_ = false;
    engine::Ref<engine::Rigidbody> pelvisRig_;
    // The pelvis bone's standing pose in the body's space, taken when the controller first runs.
    engine::Vector3 pelvisRestOffset_;
    engine::Quaternion pelvisRestRotation_;
    bool pelvisRestKnown_ = false;
};
