// The power plant: three feeds light its building; each cut (a broken hamster, an emptied wheel
// of pushers) gives that feed's cables the cut material, and the third cut puts the lights out
// and shows the monkey that did it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/SingletonComponent.h"
#include "framework/UpdateFromEx.h"

class PowerPlant : public SingletonComponent<PowerPlant> {
public:
    static void Describe(engine::Schema<PowerPlant>& s);

    int powerCount = 3;
    std::shared_ptr<engine::Material> CableOFF;  // a cut cable
    std::shared_ptr<engine::Material> Building;  // the building's lit material
    engine::Ref<engine::SceneObject> Saru;       // shown once the power is out

    void Start() override;
    // Cuts one feed: its cables look cut; the count reaching 0 darkens the plant (once).
    void OFF(const std::vector<engine::Ref<engine::MeshRenderer>>& cables);
};

// A wheel turned by the enemies under `SlaveParent`: faster the more push it. When the last one
// has gone it stops for good and cuts its feed of the power plant.
class SlaveRotator : public UpdateFromEx {
public:
    static void Describe(engine::Schema<SlaveRotator>& s);

    engine::Vector3 RotationSpeed;  // degrees per second per pusher
    engine::Vector3 CurrentSpeed;
    engine::Ref<engine::Transform> SlaveParent;
    bool isStoped = false;
    std::vector<engine::Ref<engine::MeshRenderer>> Cables;

    void Start() override;
    void UpdateMe() override;
};
