/*
 * Passes the rider's buttons to a creature or a vehicle, whichever is in use. It registers itself
 * with the hub in Awake so that input and death handling can find it, and refreshes the action
 * button every frame.
 */
#include "player/DRider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/car/CarInput.h"
#include "player/DInputManager.h"
#include "player/DVehicleChecker.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "ui/TouchButtonManager.h"

void DRider::Describe(engine::Schema<DRider>& s) {
    UpdateFromEx::Describe(s);
    s.Field("DVehicleCheckerScript", &DRider::DVehicleCheckerScript);
}

void DRider::Awake() {
    // The first rider to register keeps the place; a later one does not replace it.
    if (VorrelManager* hub = VorrelManager::Instance(); hub && !hub->DRiderScript) hub->DRiderScript = this;
}

void DRider::OnDestroy() {
    // Clears the hub only if it still points here, so another rider's registration survives.
    if (VorrelManager* hub = VorrelManager::Instance(); hub && hub->DRiderScript == this)
        hub->DRiderScript = nullptr;
}

void DRider::Start() {
    VorrelManager* hub = VorrelManager::Instance();
    if (hub && hub->HeadControllerScript) characterRigidbody = hub->HeadControllerScript->transform();
    riderRigidbody = transform();
}

bool DRider::CanDismount() const {
    if (const DVehicleChecker* v = DVehicleCheckerScript.Get(); v && v->IsRiding()) return true;
    return creatureRider && creatureRider->CanDismount();
}

bool DRider::GetButtonDown_Mount() {
    DInputManager::VibrateMobile(DInputManager::HapticType::MediumImpact);
    if (creatureRider && creatureRider->Mount()) return true;
    DVehicleChecker* v = DVehicleCheckerScript.Get();
    if (!v) return false;
    // One press never gets on and off again: GetOffCheck runs only when RideCheck failed, and
    // RideCheck fails while a vehicle is held.
    return v->RideCheck() || v->GetOffCheck();
}

void DRider::ForceDismount() {
    if (DVehicleChecker* v = DVehicleCheckerScript.Get(); v && v->IsRiding()) {
        v->GetOffCheck();
        return;
    }
    // Mount works both ways, so CanDismount is asked first.
    if (creatureRider && creatureRider->CanDismount()) creatureRider->Mount();
}

void DRider::GetButtonDown_Jump() {
    if (creatureRider && creatureRider->IsRiding()) creatureRider->AnimalJump();
}

void DRider::Update_Rider(float stickX, float stickY) {
    // Sideways is cut to a third and forward to a half: a stick of (0.9, 1.0) reaches the car as
    // (0.3, 0.5).
    if (const DVehicleChecker* v = DVehicleCheckerScript.Get(); v && v->IsRiding())
        engine::CarInput::SetLeftStick({stickX / 3, stickY * 0.5f});
}

void DRider::GetButtonDown_Attack() {
    if (creatureRider && creatureRider->IsRiding()) creatureRider->AnimalAttack();
}

void DRider::Update_UI() {
    const DVehicleChecker* v = DVehicleCheckerScript.Get();
    const bool offered = (v && v->CanRide()) || (creatureRider && creatureRider->CanMount());
    // The button also stays on during a ride, when nothing new is offered, because it is then the
    // way off.
    if (TouchButtonManager* touch = TouchButtonManager::Instance())
        touch->ButtonSetActive_Action(offered || CanDismount(), 0);
}

void DRider::UpdateMe() {
    Update_UI();
}
