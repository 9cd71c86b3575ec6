/*
 * Swaps a parked vehicle for a drivable copy and back. Ride asks AkiraCheck first and goes on to
 * RideOnly unless a cut-scene has taken over; RideOnly makes the copy, keeps it in newObj, hides
 * the parked vehicle and seats the rider through SetDeer. GetOff reverses this from newObj, so it
 * does nothing without a ride. The order inside both matters, because the rider hangs under the
 * copy while riding.
 */
#include "world/VehicleChanger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Schema.h"
#include "engine/fx/ProceduralVibration.h"
#include "engine/kits/car/CarController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "flow/EraManager.h"
#include "framework/SpawnParentManager.h"
#include "player/DRider.h"
#include "player/DeerParts.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "population/EnemyController.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"
#include "world/CarPath.h"
#include "world/DVehicle.h"
#include "world/DVehicleController.h"
#include "world/VehicleManager.h"
#include "world/VehicleTuning.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

void VehicleChanger::Describe(engine::Schema<VehicleChanger>& s) {
    s.Field("cityVehicleType", &VehicleChanger::cityVehicleType);
    s.Field("isFlyingCar", &VehicleChanger::isFlyingCar);
    s.Field("meshIndex", &VehicleChanger::meshIndex);
    s.Field("meshFilter", &VehicleChanger::meshFilter);
    s.Field("spawnPosition", &VehicleChanger::spawnPosition);
}

void VehicleChanger::Start() {
    // Only a flying car that follows a CarPath in the future era gets the hover motion and the
    // tire change.
    if (!isFlyingCar || EraManager::CurrentEra() != EraType::Future || !GetComponent<CarPath>()) return;
    auto* hover = owner()->AddComponent<engine::ProceduralVibration>();
    hover->baseSpeed = 3;
    hover->baseRange = 2;
    if (VehicleTire* tire = owner()->GetComponentInChildren<VehicleTire>()) tire->ChangeTire_SF(false);
}

void VehicleChanger::Ride() {
    if (!AkiraCheck()) RideOnly();
}

// True means the cut-scene has taken the ride and Ride must not make a copy. The first AKIRA ride
// with a manager returns true; later ones return false and go straight to RideOnly. The jump
// button is shown in either case.
bool VehicleChanger::AkiraCheck() {
    if (cityVehicleType != CityVehicleType::AKIRA) return false;
    if (UIManager* ui = UIManager::Instance(); ui && ui->JumpButton) ui->JumpButton->SetActive(true);
    // The bike's cut-scene needs the city's cut-scene manager; without one it is ridden at once.
    if (CityTimelineManager* timeline = CityTimelineManager::Instance(); !isRidedOnce && timeline) {
        isRidedOnce = true;
        // The vehicle is handed over before the cut-scene starts and before this object is
        // switched off.
        timeline->CurrentVehicle = this;
        timeline->PlayTimeline(PlayableType::AKIRA);
        owner()->SetActive(false);
        return true;
    }
    return false;
}

namespace {
// Null when there is no hub or its DRiderScript isn't a DRider; SetDeer then does nothing.
Transform* RiderRoot() {
    VorrelManager* hub = VorrelManager::Instance();
    auto* rider = hub ? dynamic_cast<DRider*>(hub->DRiderScript) : nullptr;
    return rider ? rider->transform() : nullptr;
}
Transform* DeerBody() {
    VorrelManager* hub = VorrelManager::Instance();
    return hub && hub->HeadControllerScript ? hub->HeadControllerScript->transform() : nullptr;
}
}  // namespace

void VehicleChanger::RideOnly() {
    Transform* source = spawnPosition ? spawnPosition.Get() : transform();
    const VehicleManager* vm = VehicleManager::Instance();
    const std::string path = vm ? vm->TemplateFor(cityVehicleType) : std::string();
    const engine::Template* t = path.empty() ? nullptr : engine::Resources::LoadTemplate(path);
    // Leaving here, before anything is hidden, keeps the parked vehicle in place when its kind has
    // no template.
    if (!t) {
        engine::Log::Warning(
            "VehicleChanger: no drivable template for " + std::to_string(static_cast<int>(cityVehicleType)),
            this);
        return;
    }
    SpawnParentManager* parents = SpawnParentManager::Instance();
    engine::SceneObject* copy = engine::Instantiate(*t, parents ? parents->Vehicles.Get() : nullptr);
    if (!copy) return;
    newObj = copy;
    copy->transform()->SetPositionAndRotation(source->position(), source->rotation());
    // Without a spawn point only the heading is kept: a vehicle parked at (20, 90, 5) gets a copy
    // at (0, 90, 0), level on its wheels.
    if (!spawnPosition) copy->transform()->SetEulerAngles({0, transform()->eulerAngles().y, 0});
    if (copy->IsDestroying()) return;  // the copy found the deer not riding
    DVehicleController* controller = copy->GetComponent<DVehicleController>();
    if (controller) controller->MeshChange(meshIndex);
    if (engine::CarController* car = copy->GetComponent<engine::CarController>())
        car->SetControlsEnabled(0, true);
    // The parked vehicle goes only once the copy is known to stay, so a failed ride never leaves
    // the player with neither.
    owner()->SetActive(false);
    if (DVehicle* v = copy->GetComponent<DVehicle>()) v->RideOn();
    if (controller) SetDeer(true, controller->RidePosition());
    CargoTruckCheck(copy);
}

// Seats the rider or sets it free, in both cases half a unit above rideParent. Getting off moves
// it under the parent of the deer's body and keeps only the heading, so a tilted vehicle doesn't
// leave it leaning.
void VehicleChanger::SetDeer(bool active, Transform* rideParent) {
    Transform* rider = RiderRoot();
    if (!rider || !rideParent) return;
    const Vector3 seat = rideParent->position() + Vector3::Up() * 0.5f;
    if (active) {
        rider->SetParent(rideParent);
        rider->SetPositionAndRotation(seat, rideParent->rotation());
    } else {
        Transform* body = DeerBody();
        rider->SetParent(body ? body->parent() : nullptr);
        rider->SetPosition(seat);
        rider->SetEulerAngles({0, rideParent->eulerAngles().y, 0});
    }
}

void VehicleChanger::CargoTruckCheck(engine::SceneObject* copy) {
    if (!copy || cityVehicleType != CityVehicleType::Car_CargoTruck ||
        EraManager::CurrentEra() != EraType::Future)
        return;
    // Angular drag damps spin, so this truck's copy settles sooner when it turns or tips.
    if (engine::Rigidbody* rb = copy->GetComponent<engine::Rigidbody>()) rb->SetAngularDrag(1);
}

void VehicleChanger::GetOff() {
    engine::SceneObject* copy = newObj.Get();
    if (!copy) return;
    // The rider must leave first: it is still a child of the seat, and would be switched off and
    // later destroyed along with the copy.
    DeerUpPosition();
    copy->SetActive(false);
    owner()->SetActive(true);
    DVehicleController* controller = copy->GetComponent<DVehicleController>();
    if (DVehicleDeformer* deformer = copy->GetComponent<DVehicleDeformer>())
        deformer->MeshChange_GetOff(meshFilter.Get());
    // Without a get-off point the vehicle is left exactly where the copy stands. The place belongs
    // to the copy, so it is read before the copy is destroyed.
    const Transform* place =
        controller && controller->GetOffPosition ? controller->GetOffPosition.Get() : copy->transform();
    transform()->SetPositionAndRotation(place->position(), place->rotation());
    if (DVehicle* v = copy->GetComponent<DVehicle>()) v->RideOff();
    if (EnemyController* enemy = GetComponent<EnemyController>(); enemy && !enemy->IsDead()) {
        engine::Log::Print("のりものDie", this);
        enemy->Die(false);
    }
    if (VehiclePostionSetter* setter = GetComponent<VehiclePostionSetter>()) setter->PositionInit();
    // The bike may end its ride leaning; keeping only its local heading stands it upright.
    if (cityVehicleType == CityVehicleType::AKIRA)
        transform()->SetLocalEulerAngles({0, transform()->localEulerAngles().y, 0});
    ActivateRigidbody(false);
    // The copy has done its work: a later ride makes a fresh one, so keeping it would only leak.
    engine::Destroy(copy);
    newObj = nullptr;
}

void VehicleChanger::DeerUpPosition() {
    engine::SceneObject* copy = newObj.Get();
    DVehicleController* controller = copy ? copy->GetComponent<DVehicleController>() : nullptr;
    // This comes before the rider's position is read below. With the seat at height 1, SetDeer
    // puts the rider at 1.5 and the deer's body then goes to 3.5.
    if (controller) SetDeer(false, controller->RidePosition());
    Transform* rider = RiderRoot();
    Transform* body = DeerBody();
    if (!body) return;
    if (rider) body->SetPosition(rider->position() + Vector3::Up() * 2.0f);
    body->SetEulerAngles({0, transform()->eulerAngles().y, 0});
    if (VorrelManager* hub = VorrelManager::Instance(); hub && hub->HeadControllerScript)
        hub->HeadControllerScript->ModifyPuppetPelvisPosition();
}

// Works once per vehicle: an existing Rigidbody ends the call, so repeated calls don't add another
// or reset its mass. A vehicle with no collider is left alone, as a loose body would fall through
// the ground.
void VehicleChanger::ActivateRigidbody(bool /*isGetOff*/) {
    if (GetComponent<engine::Rigidbody>() || !GetComponent<engine::Collider>()) return;
    engine::Rigidbody* rb = owner()->AddComponent<engine::Rigidbody>();
    rb->SetMass(kLooseMass);
    // The path must let go, or it and the physics would both move the vehicle.
    if (CarPath* path = GetComponent<CarPath>()) path->Stop();
}

void VehiclePostionSetter::Describe(engine::Schema<VehiclePostionSetter>& s) {
    s.Field("Targets", &VehiclePostionSetter::Targets);
}

void VehiclePostionSetter::Start() {
    InitLocalPositions.clear();
    InitLocalRotations.clear();
    for (const auto& t : Targets) {
        // An empty target still gets an entry, which keeps the three lists matched index by index.
        InitLocalPositions.push_back(t ? t->localPosition() : Vector3{});
        InitLocalRotations.push_back(t ? t->localRotation() : Quaternion::Identity());
    }
}

void VehiclePostionSetter::PositionInit() {
    // The sizes differ if Start hasn't run or Targets has changed since; the loop would then index
    // past the saved poses.
    if (Targets.size() != InitLocalPositions.size()) return;
    engine::Log::Print("PositionInit", this);
    for (size_t i = 0; i < Targets.size(); ++i) {
        if (Transform* t = Targets[i].Get()) {
            t->SetLocalPosition(InitLocalPositions[i]);
            t->SetLocalRotation(InitLocalRotations[i]);
        }
    }
}
