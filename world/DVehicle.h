// DVehicle: marks anything the deer rides, with its kind. Getting on sets the riding camera
// distance, arms the vehicle's attack trigger, moves the deer's hit box onto the vehicle, hides
// the vehicle's own enemy hit box and shows the kind's HUD; getting off undoes what the deer's
// state change does not (the camera and the hit box go back with the state).
#pragma once

#include "engine/core/Ref.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

class DHitColliderSpecial;
class EnemyHitBox;
namespace engine {
class Transform;
}

class DVehicle : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DVehicle>& s);

    bool isRiding = false;
    VehicleType vehicleType = VehicleType::Other;
    engine::Ref<DHitColliderSpecial> dHitColliderSpecial;
    engine::Ref<engine::Transform> dHitBoxTransform;
    engine::Ref<EnemyHitBox> enemyHitBox;
    bool setupFin = false;

    void RideOn();
    void RideOff();

    void Awake() override;
};
