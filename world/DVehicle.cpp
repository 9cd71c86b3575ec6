/*
 * Moves a vehicle between its ridden and unridden states by switching parts it merely refers to.
 * Awake puts the attack trigger in the unridden state; RideOn and RideOff then act as a pair on
 * the trigger, the enemy box and, for a Robo, two pieces of touch-screen UI. Managers and
 * references are tested before use, so a vehicle lacking some of them still changes isRiding and
 * whatever parts it has.
 */
#include "world/DVehicle.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "player/CamTargetController.h"
#include "player/DHitColliderSpecial.h"
#include "player/DHitbox.h"
#include "player/VorrelManager.h"
#include "population/EnemyHitBox.h"
#include "ui/TouchButtonManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"
#include "world/VehicleManager.h"

void DVehicle::Describe(engine::Schema<DVehicle>& s) {
    UpdateFromEx::Describe(s);
    s.Field("vehicleType", &DVehicle::vehicleType);
    s.Field("dHitColliderSpecial", &DVehicle::dHitColliderSpecial);
    s.Field("dHitBoxTransform", &DVehicle::dHitBoxTransform);
    s.Field("enemyHitBox", &DVehicle::enemyHitBox);
}

void DVehicle::Awake() {
    setupFin = true;
    if (DHitColliderSpecial* special = dHitColliderSpecial.Get()) special->IsActive = false;
}

namespace {
// Switches the object that carries the box, not the component, so whatever else sits on that
// object goes with it.
void ShowEnemyBox(EnemyHitBox* box, bool show) {
    if (box && box->owner()) box->owner()->SetActive(show);
}
}  // namespace

void DVehicle::RideOn() {
    isRiding = true;
    VorrelManager* hub = VorrelManager::Instance();
    if (hub && hub->CamTargetCTRL) {
        const VehicleManager* vm = VehicleManager::Instance();
        // With no VehicleManager the camera still gets a value, 1.
        hub->CamTargetCTRL->ChangeCamZ(vm ? vm->VehicleCamZ(vehicleType) : 1.0f);
    }
    if (DHitColliderSpecial* special = dHitColliderSpecial.Get()) special->IsActive = true;
    // Unless the point, the hub and its hit box script all exist, the hit box stays where it was.
    if (engine::Transform* point = dHitBoxTransform.Get(); point && hub && hub->DHitboxScript)
        hub->DHitboxScript->SetHitBoxPoint(point);
    ShowEnemyBox(enemyHitBox.Get(), false);
    if (vehicleType == VehicleType::Robo) {
        if (UIManager* ui = UIManager::Instance(); ui && ui->TargetRobo) ui->TargetRobo->SetActive(true);
        if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->ButtonDashChengeRobo(true);
    }
}

void DVehicle::RideOff() {
    isRiding = false;
    if (DHitColliderSpecial* special = dHitColliderSpecial.Get()) special->IsActive = false;
    ShowEnemyBox(enemyHitBox.Get(), true);
    if (vehicleType == VehicleType::Robo) {
        if (UIManager* ui = UIManager::Instance(); ui && ui->TargetRobo) ui->TargetRobo->SetActive(false);
        if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->ButtonDashChengeRobo(false);
    }
}
