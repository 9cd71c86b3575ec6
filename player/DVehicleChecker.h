// DVehicleChecker: the deer's vehicle side of riding. It holds the "RideTrigger" the deer is
// touching; a ride hands it to the parked vehicle's VehicleChanger (state Ride first, so the
// drivable copy finds it), getting off parks the vehicle and stands the deer up in Normal.
// It sits on the deer's body, whose colliders touch the triggers.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class VehicleChanger;
namespace engine {
class SceneObject;
}

class DVehicleChecker : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DVehicleChecker>& s);

    engine::Ref<engine::SceneObject> currentRideTriggerObj;
    engine::Ref<VehicleChanger> lastVehicleChanger;

    bool IsRiding() const { return static_cast<bool>(lastVehicleChanger); }
    bool CanRide() const;
    bool RideCheck();
    void Ride(VehicleChanger& changer);
    bool GetOffCheck();
    bool GetButtonDown_Mount() { return RideCheck() || GetOffCheck(); }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
