// DVehicleController: the drivable copy of a city vehicle, beside the driving kit's car. A copy
// lives only while the deer rides it (one made in any other state destroys itself at once). It
// arms the vehicle's attack trigger while the stick is pushed, jumps on Jump, and shows the
// chosen body mesh. DVehicleDeformer keeps the shown body's mesh, whose dents reach the parked
// vehicle on getting off.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class CarController;
class MeshFilter;
class Transform;
}  // namespace engine
class DVehicle;

class DVehicleController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DVehicleController>& s);

    engine::Ref<engine::Transform> meshTransform;
    engine::Ref<engine::Transform> ridePosition;
    engine::Ref<engine::Transform> GetOffPosition;
    engine::Ref<engine::Transform> riderTransform;
    engine::Ref<engine::CarController> carController;
    engine::Ref<DVehicle> dVehicle;

    static constexpr int kJumpSound = 3;

    void MeshChange(int index);
    engine::Transform* RidePosition();

    void Awake() override;
    void Start() override;
    void UpdateMe() override;
};

class DVehicleDeformer : public engine::Component {
public:
    static void Describe(engine::Schema<DVehicleDeformer>& s);

    engine::Ref<engine::MeshFilter> currentMesh;

    void MeshChange(engine::MeshFilter* meshFilter);
    void MeshChange_GetOff(engine::MeshFilter* meshFilter);
};
