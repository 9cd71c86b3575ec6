/*
 * Sets up and runs the vehicle being driven. Awake destroys the object outside the Ride state and
 * otherwise caches the rider, the car and the DVehicle; Start hands a flying vehicle over from the
 * driving kit to DVehicleFly in the Future era; UpdateMe feeds the attack trigger and the jump
 * each frame. MeshChange picks the visible body and tells the deformer, which later passes that
 * mesh on through MeshChange_GetOff.
 */
#include "world/DVehicleController.h"

#include "audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/car/CarController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "flow/EraManager.h"
#include "input/InputUtility.h"
#include "player/DHitColliderSpecial.h"
#include "player/DRider.h"
#include "player/GravityController.h"
#include "player/VorrelManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"
#include "world/DVehicle.h"
#include "world/DVehicleFly.h"
#include "world/VehicleTuning.h"

void DVehicleController::Describe(engine::Schema<DVehicleController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("meshTransform", &DVehicleController::meshTransform);
    s.Field("ridePosition", &DVehicleController::ridePosition);
    s.Field("GetOffPosition", &DVehicleController::GetOffPosition);
}

void DVehicleController::Awake() {
    if (!VorrelManager::StateEquals(DSTATE::Ride)) {
        engine::Log::Print("State Rideじゃないので破壊 ", this);
        engine::Destroy(owner());
        // Leaves the cached references unset, which is why UpdateMe tests them before use.
        return;
    }
    VorrelManager* hub = VorrelManager::Instance();
    if (auto* rider = hub ? dynamic_cast<DRider*>(hub->DRiderScript) : nullptr)
        riderTransform = rider->transform();
    carController = GetComponent<engine::CarController>();
    dVehicle = GetComponent<DVehicle>();
}

void DVehicleController::Start() {
    DVehicleFly* fly = GetComponent<DVehicleFly>();
    // Both the flight component and the era are needed; otherwise the kit's car keeps control.
    if (!fly || EraManager::CurrentEra() != EraType::Future) return;
    fly->IsEnabled = true;
    // The automatic climb is timed from this moment, so it has to be set as flight is enabled.
    fly->startTime = static_cast<float>(engine::Time::time());
    if (engine::CarController* car = carController.Get()) car->Disable();
    if (UIManager* ui = UIManager::Instance(); ui && ui->UpDownButton) ui->UpDownButton->SetActive(true);
    if (VehicleTire* tire = GetComponent<VehicleTire>()) tire->ChangeTire_SF(true);
    if (GravityController* gravity = GetComponent<GravityController>()) gravity->SetEnabled(false);
}

engine::Transform* DVehicleController::RidePosition() {
    // An unset ride position falls back to the vehicle's own transform and is kept for later
    // calls.
    if (!ridePosition) ridePosition = transform();
    return ridePosition.Get();
}

void DVehicleController::MeshChange(int index) {
    engine::Transform* parent = meshTransform.Get();
    if (!parent) return;
    // Everything is hidden before the index is checked, so a bad index shows no body: with three
    // children, 3 or -1 leaves all of them off and the deformer keeps its previous mesh.
    for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->owner()->SetActive(false);
    if (index < 0 || index >= parent->childCount()) return;
    engine::SceneObject* shown = parent->GetChild(index)->owner();
    shown->SetActive(true);
    DVehicleDeformer* deformer = GetComponent<DVehicleDeformer>();
    if (engine::MeshFilter* filter = shown->GetComponent<engine::MeshFilter>(); deformer && filter)
        deformer->MeshChange(filter);
}

void DVehicleController::UpdateMe() {
    if (DVehicle* v = dVehicle.Get())
        if (DHitColliderSpecial* special = v->dHitColliderSpecial.Get())
            special->IsActive = VorrelManager::MoveInput().Magnitude() / 20 > 0;
    engine::CarController* car = carController.Get();
    // The order matters: Jump is tried only on a press while time runs, and the sound needs it to
    // report success.
    if (car && engine::Time::timeScale() != 0 && InputUtility::GetButtonDown("Jump") && car->Jump())
        SoundManager::PlaySound(kJumpSound, 1);
}

void DVehicleDeformer::Describe(engine::Schema<DVehicleDeformer>& s) {
    s.Field("currentMesh", &DVehicleDeformer::currentMesh);
}

void DVehicleDeformer::MeshChange(engine::MeshFilter* meshFilter) {
    engine::Log::Print("MeshChange", this);
    currentMesh = meshFilter;
}

void DVehicleDeformer::MeshChange_GetOff(engine::MeshFilter* meshFilter) {
    const engine::MeshFilter* from = currentMesh.Get();
    if (meshFilter && from) meshFilter->SetSharedMesh(from->sharedMesh());
}
