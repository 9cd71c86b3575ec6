// VehicleChanger: a parked city vehicle. Riding it hides it and makes a drivable copy from its
// kind's template (VehicleManager) with the deer seated; getting off puts the parked vehicle
// back where the ride ended, wearing the copy's dents, as a loose body of mass 1000 off its
// path, stands the deer beside it and destroys the copy. A ragdolling attack also turns it
// into a loose body (ActivateRigidbody).
#pragma once

#include "engine/core/Ref.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class MeshFilter;
class SceneObject;
class Transform;
}  // namespace engine

class VehicleChanger : public engine::Component {
public:
    static void Describe(engine::Schema<VehicleChanger>& s);

    CityVehicleType cityVehicleType = CityVehicleType::Other;
    bool isFlyingCar = false;
    int meshIndex = 0;
    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::SceneObject> newObj;
    engine::Ref<engine::Transform> spawnPosition;
    bool isRidedOnce = false;

    static constexpr float kLooseMass = 1000;

    void Ride();
    bool AkiraCheck();
    void RideOnly();
    void SetDeer(bool active, engine::Transform* rideParent);
    void CargoTruckCheck(engine::SceneObject* copy);
    void GetOff();
    void DeerUpPosition();
    virtual void ActivateRigidbody(bool isGetOff);

    void Start() override;
};

// Puts moved parts of a parked vehicle back where they were when it started.
class VehiclePostionSetter : public engine::Component {
public:
    static void Describe(engine::Schema<VehiclePostionSetter>& s);

    std::vector<engine::Ref<engine::Transform>> Targets;
    std::vector<engine::Vector3> InitLocalPositions;
    std::vector<engine::Quaternion> InitLocalRotations;

    void PositionInit();
    void Start() override;
};

// A marker of the cow vehicles; it carries nothing.
class VehicleChangerCow : public engine::Component {
public:
    static void Describe(engine::Schema<VehicleChangerCow>&) {}
};
