/*
 * Remembers the ride trigger being touched and the vehicle being ridden. RideCheck turns the first
 * into the second; GetOffCheck clears the second and restores the body. The held vehicle is what
 * marks a ride, so both checks rest on it.
 */
#include "player/DVehicleChecker.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/DMesh.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "world/VehicleChanger.h"

void DVehicleChecker::Describe(engine::Schema<DVehicleChecker>& s) {
    UpdateFromEx::Describe(s);
}

bool DVehicleChecker::CanRide() const {
    return currentRideTriggerObj && !lastVehicleChanger && VorrelManager::StateIsNormalOrHuman();
}

bool DVehicleChecker::RideCheck() {
    if (!CanRide()) return false;
    // CanRide has already made sure that the trigger exists; the vehicle is sought among its
    // parents.
    VehicleChanger* changer = currentRideTriggerObj->GetComponentInParent<VehicleChanger>();
    if (!changer) return false;
    Ride(*changer);
    return true;
}

void DVehicleChecker::Ride(VehicleChanger& changer) {
    // Both references and the state are set before the vehicle's own Ride runs, so code called
    // from there already sees a ride.
    currentRideTriggerObj = nullptr;
    lastVehicleChanger = &changer;
    VorrelManager* hub = VorrelManager::Instance();
    if (hub) hub->CurrentSTATE.SetValueIfNotEqual(DSTATE::Ride);
    if (hub && hub->DMeshScript) hub->DMeshScript->AllMeshHide();
    changer.Ride();
}

bool DVehicleChecker::GetOffCheck() {
    VehicleChanger* changer = lastVehicleChanger.Get();
    if (!changer) return false;
    engine::Log::Print("GetOff 1", this);
    changer->GetOff();
    lastVehicleChanger = nullptr;
    VorrelManager* hub = VorrelManager::Instance();
    HeadController* head = hub ? hub->HeadControllerScript.Get() : nullptr;
    // With no head to stand the body up, the state is set directly.
    if (!head) {
        if (hub) hub->CurrentSTATE.SetValueIfNotEqual(DSTATE::Normal);
        return true;
    }
    head->DisactivateRagDoll();
    // The body was carried along kinematically and has just been lifted beside the vehicle: it
    // stands up at rest, not with the speed of that last move.
    if (auto* body = head->GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(false);
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    return true;
}

void DVehicleChecker::OnTriggerEnter(engine::Collider& other) {
    if (other.owner() && other.owner()->tag() == "RideTrigger") currentRideTriggerObj = other.owner();
}

void DVehicleChecker::OnTriggerExit(engine::Collider& other) {
    // Only the trigger held is forgotten: after entering A and then B, leaving A keeps B.
    if (other.owner() && other.owner()->tag() == "RideTrigger" &&
        currentRideTriggerObj.Get() == other.owner())
        currentRideTriggerObj = nullptr;
}
