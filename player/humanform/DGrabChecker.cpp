/*
 * Turns trigger contacts and button presses into a body held on the hinge joint. OnTriggerStay
 * chooses the target and the grip anchor, GetButtonDown_Human finds the target's rigid body, and
 * Grab connects it. Both the normal release and the watch in UpdateMe end in DontGrabOnly, which
 * resets the hand. The joint's connected body tells whether the hand is full, while isGrabing
 * drives the watch and keeps the button visible.
 */
#include "player/humanform/DGrabChecker.h"

#include "audio/SoundManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/ik/FullBodyIK.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "flow/EraManager.h"
#include "player/VorrelManager.h"
#include "player/humanform/Grabbable.h"
#include "population/Fighter.h"
#include "ui/TouchButtonManager.h"

using engine::Vector3;

namespace {
void GrabButton(bool shown) {
    if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->ButtonSetActive_Grab(shown);
}
}  // namespace

void DGrabChecker::Describe(engine::Schema<DGrabChecker>& s) {
    UpdateFromEx::Describe(s);
    s.Field("joint", &DGrabChecker::joint);
    s.Field("fullBody", &DGrabChecker::fullBody);
    s.Field("GrabObjects", &DGrabChecker::GrabObjects);
}

void DGrabChecker::Start() {
    if (engine::FullBodyIK* ik = fullBody.Get()) ik->SetEnabled(false);
    for (auto& [type, object] : GrabObjects)
        if (engine::SceneObject* o = object.Get()) o->SetActive(false);
}

void DGrabChecker::OnTriggerStay(engine::Collider& other) {
    engine::HingeJoint* hand = joint.Get();
    // A full hand looks for no new target, so the anchor of the held body is not changed under it.
    if (!other.owner()->CompareTag("Grabbable") || (hand && hand->connectedBody())) return;
    if (!VorrelManager::StateIsNormalOrHuman()) {
        GrabButton(false);
        return;
    }
    // A tagged object without a marker is gripped at the zero anchor.
    Vector3 anchor = Vector3::Zero();
    if (const Grabbable* g = other.owner()->GetComponent<Grabbable>()) {
        if (!g->CanGrab()) return;
        anchor = g->Buffer;
    }
    // Set only on a change: every set rebuilds the joint.
    if (hand && !(hand->connectedAnchor() == anchor)) hand->SetConnectedAnchor(anchor);
    GrabButton(true);
    CurrentTarget = other.owner();
}

void DGrabChecker::OnTriggerExit(engine::Collider& other) {
    if (!other.owner()->CompareTag("Grabbable")) return;
    // This clears the target whichever tagged object left; another one still inside sets itself
    // again on its next stay call.
    CurrentTarget.Reset();
    if (!isGrabing) GrabButton(false);
}

bool DGrabChecker::GetButtonDown_Human() {
    engine::SceneObject* target = CurrentTarget.Get();
    if (!target) return false;
    // A target can be switched off while it is remembered, so it is tested again at the press.
    if (!target->activeInHierarchy()) {
        CurrentTarget.Reset();
        return false;
    }
    Grabbable* marker = target->GetComponent<Grabbable>();
    engine::Rigidbody* body = marker ? marker->HeldBody() : target->GetComponent<engine::Rigidbody>();
    if (!body) return false;
    Grab(*body, marker);
    return true;
}

void DGrabChecker::Grab(engine::Rigidbody& body) {
    Grab(body, body.owner()->GetComponent<Grabbable>());
}

void DGrabChecker::Grab(engine::Rigidbody& body, Grabbable* marker) {
    isGrabing = true;
    bool ik = true;
    heldMarker_ = marker;
    if (Grabbable* g = marker) {
        // An enemy goes limp here, which switches its ragdoll body on before the hand takes it.
        g->GrabbedStart();
        // Kept for DontGrabOnly, which uses it to find the hand-held model to hide again.
        CurrentGrabType = g->grabType;
        if (auto it = GrabObjects.find(CurrentGrabType); it != GrabObjects.end())
            if (engine::SceneObject* o = it->second.Get()) o->SetActive(true);
        // The arm solver stays off for the light saber and, in the BossDeer era, for whatever
        // carries a marker. A katana in another era and a body without a marker keep it on.
        if (CurrentGrabType == GrabType::Lightsaber || EraManager::CurrentEra() == EraType::BossDeer)
            ik = false;
    }
    if (engine::HingeJoint* hand = joint.Get()) {
        hand->transform()->SetLocalPosition(Vector3::Zero());
        hand->SetConnectedBody(&body);
    }
    if (engine::FullBodyIK* solver = fullBody.Get()) {
        // The target is set before the solver is enabled, so it does not start on the previous
        // body.
        solver->rightHand.target = body.transform();
        solver->SetEnabled(ik);
    }
    SoundManager::PlaySound(10);
}

// The marker must hear of the release before DontGrabOnly runs, because that call forgets the
// marker and disconnects the joint. The fighter's hit is ended first, whether or not something is
// held.
void DGrabChecker::DontGrab() {
    if (humanFighter) humanFighter->OnHitEventEnd();
    if (engine::HingeJoint* hand = joint.Get(); hand && hand->connectedBody())
        if (Grabbable* g = heldMarker_.Get()) g->GrabbedFinish();
    DontGrabOnly();
}

void DGrabChecker::DontGrabOnly() {
    // The model is looked up before the type is reset, or the wrong entry would be hidden.
    if (auto it = GrabObjects.find(CurrentGrabType); it != GrabObjects.end())
        if (engine::SceneObject* o = it->second.Get()) o->SetActive(false);
    CurrentGrabType = GrabType::Other;
    heldMarker_.Reset();
    if (engine::HingeJoint* hand = joint.Get()) hand->SetConnectedBody(nullptr);
    if (engine::FullBodyIK* solver = fullBody.Get()) solver->SetEnabled(false);
    SoundManager::PlaySound(4);
    isGrabing = false;
    GrabButton(false);
}

void DGrabChecker::UpdateMe() {
    if (!isGrabing) return;
    engine::HingeJoint* hand = joint.Get();
    engine::Rigidbody* held = hand ? hand->connectedBody() : nullptr;
    // A hand without a joint also reads as holding nothing, so a grab made without one is undone
    // on the next update.
    if (!held || !held->owner()->activeInHierarchy()) DontGrabOnly();
}
