/*
 * Shoots the deer's head out to a point, holds it there, and takes the body into and out of the
 * ragdoll. A press leads through AntlersStuck, which plants a marker on the target, and
 * headMove_Long, whose sequence detaches the head, to HeadTravel and headLongFin, which sets
 * IsStuck. From then on FixedUpdateMe pins the head to the marker until AntlersLeave or
 * headMove_Return brings it home. currentStuckPosiObj ties these steps together: once it is
 * cleared or replaced, a stretch still under way ends without sticking. Letting go does not end
 * the ragdoll; DisactivateRagDoll does.
 */
#include "player/HeadController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Schema.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/kits/locomotion/AnimalFootsteps.h"
#include "engine/kits/locomotion/AnimalInput.h"
#include "engine/kits/locomotion/AnimalLookAt.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "framework/DataAssetManager.h"
#include "framework/DataAssets.h"
#include "player/DBread.h"
#include "player/DInputManager.h"
#include "player/GravityController.h"
#include "player/RayController.h"
#include "player/VorrelManager.h"
#include "ui/TouchButtonManager.h"
#include "world/EffectManager.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
// An inactive object counts as gone, so switching a marker off takes effect at once, even if its
// destruction comes later.
bool Alive(const engine::SceneObject* o) { return o && !o->IsDestroying() && o->activeInHierarchy(); }
float Now() { return static_cast<float>(engine::Time::time()); }
}  // namespace

void HeadController::Describe(engine::Schema<HeadController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("headTransform", &HeadController::headTransform);
    s.Field("neckTransform", &HeadController::neckTransform);
    s.Field("pelvisTransform", &HeadController::pelvisTransform);
    s.Field("target_long", &HeadController::target_long);
    s.Field("spring", &HeadController::spring);
    s.Field("springPower", &HeadController::springPower);
    s.Field("neckSpeed", &HeadController::neckSpeed);
    s.Field("animSpeed_back", &HeadController::animSpeed_back);
    s.Field("animSpeed_front", &HeadController::animSpeed_front);
    s.Field("backAnimBuffer", &HeadController::backAnimBuffer);
    s.Field("frontAnimBuffer", &HeadController::frontAnimBuffer);
    s.Field("headBackEase", &HeadController::headBackEase);
    s.Field("lookBuffer", &HeadController::lookBuffer);
    s.Field("headStuckRotationBuffer", &HeadController::headStuckRotationBuffer);
    s.Field("headStuckPosiBuffer", &HeadController::headStuckPosiBuffer);
    s.Field("stuckPosiObj_original", &HeadController::stuckPosiObj_original);
    s.Field("headParent", &HeadController::headParent);
}

float HeadController::StuckSpring(float secondsStuck) {
    // Starts at kSpringMin, grows evenly with the time stuck and stops at kSpringMax, so the pull
    // builds up instead of jerking the body.
    return std::clamp(secondsStuck * kSpringPerSecond + kSpringMin, kSpringMin, kSpringMax);
}

engine::Rigidbody* HeadController::PevilsRig() {
    // Looked up on first use and kept; while the puppet's pelvis is unknown, each call tries
    // again.
    if (!pelvisRig_ && puppetPelvisTransform) pelvisRig_ = puppetPelvisTransform->owner()->GetComponent<engine::Rigidbody>();
    return pelvisRig_.Get();
}

// ---- lifecycle ----

void HeadController::Awake() {
    // The body's parts, so a hub that wakes first can already reach them.
    engine::SceneObject* o = owner();
    rig = o->GetComponent<engine::Rigidbody>();
    animator = o->GetComponent<engine::Animator>();
    animal = o->GetComponent<engine::AnimalController>();
    riderInput = o->GetComponent<engine::AnimalInput>();
    stepsManager = o->GetComponent<engine::AnimalFootsteps>();
    lookAt = o->GetComponent<engine::AnimalLookAt>();
    gravity = o->GetComponent<GravityController>();
    RayCTRL = o->GetComponentInChildren<RayController>(true);
}

void HeadController::Start() { InitIfNeeded(); }

// Called from Start and from the methods that need the rest pose, since one of them may be used
// before Start. It has to run before the first stretch, or a moved head would be stored as the
// rest pose.
void HeadController::InitIfNeeded() {
    if (initialized_) return;
    initialized_ = true;
    if (engine::Transform* head = headTransform.Get()) {
        headPosi_original = head->localPosition();
        headRota_original = head->localRotation();
        // A parent set in the scene wins; otherwise the head returns to where it hung at this
        // moment.
        if (!headParent) headParent = head->parent();
    }
    if (const engine::Transform* pelvis = pelvisTransform.Get()) {
        // The pelvis pose is stored relative to the body, so ModifyCharacterPosition can rebuild
        // the standing pose anywhere.
        pelvisRestOffset_ = transform()->InverseTransformPoint(pelvis->position());
        pelvisRestRotation_ = transform()->rotation().Inverse() * pelvis->rotation();
        pelvisRestKnown_ = true;
    }
    IsStuck = false;
    // The hub must exist by now. This is not repeated, so without it the puppet refs stay empty
    // and the ragdoll steps skip them.
    if (VorrelManager* hub = VorrelManager::Instance()) {
        puppet = hub->VorrelPuppet;
        if (engine::Rigidbody* pelvis = hub->VorrelPuppetPelvisRigidbody.Get()) puppetPelvisTransform = pelvis->transform();
    }
}

// ---- every frame ----

void HeadController::OnDisable() {
    UpdateFromEx::OnDisable();
    // Nothing has been stretched yet, and a return would run the initialisation during the
    // disable.
    if (!initialized_) return;
    if (IsDestroying()) {
        headSequence.Kill();
        // The marker hangs under the object that was hit, so it would outlive the deer.
        if (engine::SceneObject* marker = currentStuckPosiObj.Get()) engine::Destroy(marker);
        currentStuckPosiObj = nullptr;
        engine::Transform* head = headTransform.Get();
        if (head && head->parent() != headParent.Get()) engine::Destroy(head->owner());  // detached: not in our tree
        return;
    }
    // Disabled but not destroyed: the head goes home whether it was stuck, on its way or at rest.
    if (IsStuck) AntlersLeave();
    else headMove_Return();
}

void HeadController::UpdateMe() {
    InitIfNeeded();
    // Written every frame, so the spring hardens while stuck and drops to 0 on the first frame
    // after letting go.
    if (engine::SpringJoint* s = spring.Get()) s->SetSpring(IsStuck ? StuckSpring(Now() - lastStuckTime) : 0.0f);
    const DSTATE state = VorrelManager::CurrentSTATEValue();
    // Only these two states leave the body to physics; in the others it is made kinematic. The
    // comparison below writes only when the value differs.
    const bool free = state == DSTATE::Normal || state == DSTATE::Ragdoll;
    // Also while paused: in Normal this takes back the pause's kinematic switch a frame later.
    if (engine::Rigidbody* body = rig.Get(); body && body->isKinematic() == free) body->SetKinematic(!free);
    if (engine::AnimalFootsteps* steps = stepsManager.Get()) steps->Active = state == DSTATE::Normal;
}

void HeadController::FixedUpdateMe() {
    if (!IsStuck) return;
    engine::SceneObject* marker = currentStuckPosiObj.Get();
    // The marker dies or goes inactive together with the object it hangs under, and then the
    // antlers have nothing left to hold.
    if (!Alive(marker)) {
        AntlersLeave();
        return;
    }
    // The marker rides on its target, so copying its pose every physics step keeps the head on a
    // moving object.
    if (engine::Transform* head = headTransform.Get())
        head->SetPositionAndRotation(marker->transform()->position(), marker->transform()->rotation());
}

// ---- input ----

void HeadController::GetButtonDown_Neck() {
    if (IsStuck) return;
    VorrelManager* hub = VorrelManager::Instance();
    // While the deer is bread the neck does not stretch.
    if (DBread* bread = hub ? hub->DBreadScript.Get() : nullptr; bread && bread->DeerIsBread) return;
    RayController* ray = RayCTRL.Get();
    if (ray && ray->IsStickable()) AntlersStuck(ray->StickPosition(), ray->StickObj());
}

// A release before the head arrives finds IsStuck still false; headMove_Return then cancels the
// stretch.
void HeadController::GetButtonUp_Neck() {
    if (IsStuck)
        AntlersLeave();
    else
        headMove_Return();
}

void HeadController::GetButtonDown_Jump() {
    if (IsStuck) {
        AntlersLeave();
        // The neck was let go by a jump and not by its own button, so the touch controls have to
        // be told.
        if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->FinishNeck();
    }
    // Getting up comes first, because it switches the controller back on before Jump is called.
    if (VorrelManager::StateEquals(DSTATE::Ragdoll)) DisactivateRagDoll();
    if (engine::AnimalController* c = animal.Get()) c->Jump();
}

// ---- the neck ----

bool HeadController::CanHeadLong() const {
    // Ragdoll is allowed as well, so a new stretch can follow the last one without getting up in
    // between.
    const DSTATE s = VorrelManager::CurrentSTATEValue();
    return s == DSTATE::Normal || s == DSTATE::Ragdoll;
}

void HeadController::AntlersStuck(Vector3 point, engine::SceneObject* target) {
    InitIfNeeded();
    if (IsStuck || !CanHeadLong() || !target) return;
    engine::Transform* head = headTransform.Get();
    if (!head) return;
    const Vector3 normal = RayCTRL ? RayCTRL->StickNormal() : Vector3::Zero();
    // A zero normal gives LookRotation no direction, so the head then keeps its present rotation.
    if (normal.SqrMagnitude() > 1e-8f) head->SetRotation(Quaternion::LookRotation(normal));
    head->SetEulerAngles(head->eulerAngles() + headStuckRotationBuffer);
    // Uses the head's right axis, so it must follow the two rotations above. With that axis at (1,
    // 0, 0) and a buffer of 0.5, a point at x = 10 moves back to 9.5.
    point = point - head->right() * headStuckPosiBuffer;

    // A new stretch replaces a marker still left from one that never stuck.
    if (engine::SceneObject* old = currentStuckPosiObj.Get()) {
        old->SetActive(false);
        engine::Destroy(old);
    }
    // Cleared before the template is loaded, so an early return below leaves no reference to the
    // old marker.
    currentStuckPosiObj = nullptr;
    const engine::Template* t = engine::Resources::LoadTemplate(stuckPosiObj_original);
    if (!t) {
        engine::Log::Warning("HeadController: no stuck marker template \"" + stuckPosiObj_original + "\"", this);
        return;
    }
    engine::SceneObject* marker = engine::Instantiate(*t);
    if (!marker) return;
    // Posed in world space first and parented after, keeping that pose, so the target's own
    // position and scale do not shift the marker.
    marker->transform()->SetPositionAndRotation(point, head->rotation());
    marker->transform()->SetParent(target->transform(), true);
    // Must be set before headMove_Long, which copies this ref into its callbacks.
    currentStuckPosiObj = marker;
    headMove_Long(point);
}

void HeadController::headMove_Long(Vector3 point) {
    const engine::Transform* neck = neckTransform.Get();
    // Measured before the ragdoll starts, because that step moves the puppet's pelvis and the
    // head.
    const float d = neck ? Vector3::Distance(neck->position(), point) : 0.0f;
    ActivateRagDoll(false);
    Vector3 aim;
    if (engine::Camera* cam = engine::Camera::main()) {
        // The body is aimed along the line from the camera to the point. If the two coincide, aim
        // stays at its default and only the buffers count.
        const Vector3 dir = point - cam->transform()->position();
        if (dir.SqrMagnitude() > 1e-8f) aim = Quaternion::LookRotation(dir).EulerAngles();
    }
    headSequence.Kill();
    engine::Transform* pelvis = puppetPelvisTransform.Get();
    // The callbacks run later, when this object or the marker may be gone, so they hold refs and
    // test them instead of using raw pointers.
    engine::Ref<HeadController> self(this);
    engine::Ref<engine::SceneObject> marker = currentStuckPosiObj;
    // neckSpeed is seconds per unit, so a larger value is slower: 0.05 over a distance of 10 takes
    // 0.5 s.
    const float travel = neckSpeed * d;
    headSequence = engine::Tweens::CreateSequence();
    // The pelvis first swings back, then the head is detached, then the pelvis swings forward.
    // Detaching in between keeps the forward swing from carrying the head along.
    headSequence.Append(engine::DoRotate(pelvis, aim + lookBuffer + backAnimBuffer, animSpeed_back).SetEase(headBackEase))
        .AppendCallback([self] {
            HeadController* h = self.Get();
            if (engine::Transform* head = h ? h->headTransform.Get() : nullptr) head->SetParent(nullptr, true);
        })
        .Append(engine::DoRotate(pelvis, aim + lookBuffer + frontAnimBuffer, animSpeed_front));
    // The head sets off only after both swings. If the marker no longer resolves by then, no
    // travel starts.
    headSequence.OnComplete([self, marker, travel] {
        HeadController* h = self.Get();
        engine::SceneObject* m = marker.Get();
        if (h && m) h->StartRoutine(h->HeadTravel(m->transform(), marker, travel));
    });
    headSequence.SetLink(owner());
}

engine::Routine HeadController::HeadTravel(engine::Ref<engine::Transform> target, engine::Ref<engine::SceneObject> marker,
                                           float duration) {
    engine::Transform* head = headTransform.Get();
    if (!head) co_return;
    const Vector3 start = head->position();
    float remain = duration;
    // The marker is tested on every step, so a return or a destroyed target stops the head in
    // mid-flight.
    while (remain >= 0 && target && Alive(target->owner()) && Alive(marker.Get()) && headTransform) {
        // A zero-length travel arrives at once instead of dividing by zero.
        const float k = duration > 0 ? std::clamp(1 - remain / duration, 0.0f, 1.0f) : 1.0f;
        // The target's position is read anew each frame, so a moving one is still reached. With
        // duration 0.5 and 0.2 remaining, k is 0.6. The last step may fall short of 1;
        // FixedUpdateMe then closes the gap by pinning the head.
        headTransform->SetPosition(start + (target->position() - start) * k);
        remain -= engine::Time::deltaTime();
        co_await engine::WaitForEndOfFrame{};
    }
    // Only the stretch's own marker counts: a return in between has forgotten it.
    if (!Alive(marker.Get()) || marker.Get() != currentStuckPosiObj.Get()) co_return;
    if (EffectManager* fx = EffectManager::Instance(); fx && headTransform)
        fx->EffectPlay(EffectType::AntlersStuck, headTransform->position());
    headLongFin();
}

void HeadController::headLongFin() {
    DInputManager::VibrateMobile(DInputManager::HapticType::MediumImpact);
    // The switch for the stuck phase: UpdateMe now drives the spring and FixedUpdateMe the head.
    IsStuck = true;
    lastStuckTime = Now();
    // Holds only until the next UpdateMe, which sets the spring from the time stuck.
    if (engine::SpringJoint* s = spring.Get()) s->SetSpring(springPower);
    engine::SceneObject* marker = currentStuckPosiObj.Get();
    // The marker's first child is switched on only when the head arrives; a marker without
    // children is left alone.
    if (marker && marker->transform()->childCount() > 0) marker->transform()->GetChild(0)->owner()->SetActive(true);
}

void HeadController::AntlersLeave() {
    if (!IsStuck) return;
    IsStuck = false;
    lastStuckTime = Now();
    // The stretch switched both pulls off. The engine's gravity now lets the body fall until the
    // get-up enables GravityController, which turns it off again.
    if (engine::Rigidbody* body = rig.Get()) body->SetUseGravity(true);
    headMove_Return();
}

// May be called at any stage and more than once: with no marker and the head at home it only
// writes the rest pose again.
void HeadController::headMove_Return() {
    InitIfNeeded();
    // The marker goes with the stretch; leaving it behind would keep one per stretch alive
    // under whatever the antlers hit.
    if (engine::SceneObject* marker = currentStuckPosiObj.Get()) {
        marker->SetActive(false);
        engine::Destroy(marker);
    }
    currentStuckPosiObj = nullptr;
    if (engine::Transform* head = headTransform.Get()) {
        // The stored rotation and position are local to headParent, so the head must hang there
        // again before they are written.
        head->SetParent(headParent.Get(), true);
        head->SetLocalRotation(headRota_original);
    }
    // Stops a pending callback from detaching the head again after this return.
    headSequence.Kill();
    if (engine::Transform* head = headTransform.Get()) head->SetLocalPosition(headPosi_original);
    if (engine::Transform* neck = neckTransform.Get()) neck->SetLocalEulerAngles(kNeckRestAngles);
}

// ---- the ragdoll ----

void HeadController::ActivateRagDoll(bool isDead) {
    InitIfNeeded();
    // The puppet is brought to the visible pelvis first, so the ragdoll starts where the deer is
    // seen.
    ModifyPuppetPelvisPosition();
    if (engine::PuppetMaster* p = puppet.Get()) {
        // At weight 1 the puppet's pose fully drives the bones, which is why the animator is
        // switched off below.
        p->mappingWeight = 1;
        p->SetState(engine::PuppetState::Dead);
    }
    // Called while the controller is still enabled; the next lines switch it off.
    if (engine::AnimalController* c = animal.Get()) c->Jump();
    if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
    if (engine::AnimalController* c = animal.Get()) c->SetEnabled(false);
    if (engine::AnimalInput* in = riderInput.Get()) in->SetEnabled(false);
    // On death CurrentSTATE is left to the caller; otherwise it would be overwritten with Ragdoll.
    if (!isDead)
        if (VorrelManager* hub = VorrelManager::Instance()) hub->CurrentSTATE.SetValueIfNotEqual(DSTATE::Ragdoll);
    // Together with disabling GravityController below, this leaves the main body without any pull
    // while the puppet is limp.
    if (engine::Rigidbody* body = rig.Get()) body->SetUseGravity(false);
    if (engine::Transform* head = headTransform.Get()) head->SetLocalPosition(headPosi_original);
    if (engine::AnimalLookAt* look = lookAt.Get()) look->aim = false;
    if (GravityController* g = gravity.Get()) g->SetEnabled(false);
    if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->ButtonSetActiove_Ragdoll(true);
}

void HeadController::DisactivateRagDoll() {
    InitIfNeeded();
    const ConstantScriptable* constants = DataAssetManager::Constant();
    if (engine::PuppetMaster* p = puppet.Get()) p->mappingWeight = constants ? constants->NormalMappingWeight : 0.0f;
    if (VorrelManager* hub = VorrelManager::Instance()) hub->CurrentSTATE.SetValueIfNotEqual(DSTATE::Normal);
    // Must come before the puppet turns Alive, while its pelvis still marks where the ragdoll
    // lies.
    ModifyCharacterPosition();
    if (engine::PuppetMaster* p = puppet.Get()) p->SetState(engine::PuppetState::Alive);
    if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->ButtonSetActiove_Ragdoll(false);
    // AnimStateBehavior calls this again when its state is left, so GetUpFinished has to bear
    // being run twice.
    GetUpFinished();
}

void HeadController::GetUpFinished() {
    engine::Log::Print("起き上がるよ");
    headMove_Return();
    // Undoes what ActivateRagDoll disabled; the order among these four does not depend on each
    // other here.
    if (engine::Animator* a = animator.Get()) a->SetEnabled(true);
    if (engine::AnimalController* c = animal.Get()) c->SetEnabled(true);
    if (engine::AnimalInput* in = riderInput.Get()) in->SetEnabled(true);
    if (GravityController* g = gravity.Get()) g->SetEnabled(true);
    LookForward();
}

void HeadController::ModifyPuppetPelvisPosition() {
    engine::Transform* pelvis = puppetPelvisTransform.Get();
    const engine::Transform* body = pelvisTransform.Get();
    if (pelvis && body) pelvis->SetPositionAndRotation(body->position(), body->rotation());
}

void HeadController::ModifyPuppetPelvisPosition_WithPuppetCheck() {
    // At weight 1 the ragdoll leads, and moving its pelvis would tear it from where physics has
    // put it.
    if (engine::PuppetMaster* p = puppet.Get(); p && p->mappingWeight != 1) ModifyPuppetPelvisPosition();
}

void HeadController::ModifyCharacterPosition() {
    const engine::Transform* pelvis = puppetPelvisTransform.Get();
    if (!pelvis) return;
    // Puts the body's origin as far below the pelvis as when standing. With an offset of 1 and a
    // ragdoll pelvis at 0.3 this gives -0.7; the ray below finds ground at 0 and lifts it to 0.
    Vector3 at = pelvis->position() - pelvisRestOffset_;
    // A ragdoll lying on its side has its torso lower than a standing deer's: keep the body's
    // feet on the ground under it instead of burying it.
    if (pelvisRestOffset_.y > 0) {
        const engine::AnimalController* c = animal.Get();
        uint32_t mask = c ? c->groundLayerMask : engine::Physics::kDefaultRaycastLayers;
        // Takes the deer's own layer out of the mask, so the ray cannot take its body for ground.
        mask &= ~(1u << owner()->layer());
        engine::RaycastHit hit;
        // Reaches only one standing height down. In mid-air nothing is hit and the computed height
        // stays.
        if (engine::Physics::Raycast(pelvis->position(), Vector3{0, -1, 0}, hit, pelvisRestOffset_.y, mask,
                                     engine::QueryTriggerInteraction::Ignore))
            at.y = std::max(at.y, hit.point.y);
    }
    // The rotation is reset to identity, which matches the unrotated offset subtracted above;
    // LookForward turns the body afterwards.
    transform()->SetPositionAndRotation(at, Quaternion{});
    // The ragdoll's pose was mapped into the pelvis bone; the animation goes on from standing.
    if (engine::Transform* bone = pelvisTransform.Get(); bone && pelvisRestKnown_)
        bone->SetPositionAndRotation(transform()->TransformPoint(pelvisRestOffset_), pelvisRestRotation_);
}

void HeadController::LookForward() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Transform* body = transform();
    const Vector3 dir = body->position() - cam->transform()->position();
    // With the camera straight above or below there is no heading to take, so the body keeps its
    // own.
    if (dir.x * dir.x + dir.z * dir.z < 1e-8f) return;
    // The heading points away from the camera: dir (1, 0, 1) gives 45 degrees. Only the yaw
    // changes, over 0.4 s.
    const float y = std::atan2(dir.x, dir.z) * engine::kRad2Deg;
    const Vector3 e = body->eulerAngles();
    engine::DoRotate(body, Vector3{e.x, y, e.z}, 0.4f);
}

// ---- the pause ----

void HeadController::TimeScaleChange(bool isZero) {
    engine::Log::Print(std::string("TimeScaleChange ; ") + (isZero ? "True" : "False"));
    const DSTATE state = VorrelManager::CurrentSTATEValue();
    if (state == DSTATE::Normal || state == DSTATE::Human) {
        VorrelManager::InPauseCollider(isZero);
        engine::Transform* body = transform();
        // Stands the body upright and keeps its yaw, so it is not frozen in a tilt.
        body->SetEulerAngles(Vector3{0, body->eulerAngles().y, 0});
        if (engine::AnimalController* c = animal.Get()) c->SetEnabled(!isZero);
        // While the pause lasts, UpdateMe may write this again from the state, so the controller
        // switch above is the lasting part in Normal.
        if (engine::Rigidbody* r = rig.Get()) r->SetKinematic(isZero);
        if (engine::Animator* a = animator.Get()) a->SetTrigger("Paused");
    } else if (state == DSTATE::Ragdoll) {
        // Lets go of a hold or cancels a stretch, on the pause call as well as on the resume call.
        // The remaining states are left untouched.
        GetButtonUp_Neck();
    }
}
