// The scene's fires: makes them (PopFire), lists the burning ones in the order they started,
// sets a random building alight on a fire accident, and sends the one fire fighter to the
// oldest fire whenever it waits.
//
// FireBuilding: a building that can burn. Its trapped residents are hidden until it does; its
// fire starts at `firePosition`.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"
#include "population/FireVictim.h"
#include "world/Fire.h"

class FireFighter;
class FireBuilding;

class FireManager : public UpdateFromEx {
public:
    static void Describe(engine::Schema<FireManager>& s);
    static FireManager* Instance() { return instance.Get(); }

    std::string fireTemplate = "Props/Fire";  // under Prefabs/
    std::vector<engine::Ref<Fire>> fires;     // burning, oldest first
    engine::Ref<FireFighter> fireFighter;
    std::vector<engine::Ref<FireBuilding>> fireBuildings;

    const std::vector<engine::Ref<Fire>>& Fires() const { return fires; }
    // A new fire at `position` (no rotation), attached to `target` when given; a burnable target
    // remembers it. Null when the template is missing.
    engine::SceneObject* PopFire(engine::Vector3 position, engine::Transform* target);
    // Sets one building, chosen at random, alight; nothing without buildings.
    void StartFireAccident();

    void Add(Fire* fire);
    void Remove(Fire* fire);

    void Awake() override;
    void UpdateMe() override;

private:
    static inline engine::Ref<FireManager> instance;
};

class FireBuilding : public UpdateFromEx {
public:
    static void Describe(engine::Schema<FireBuilding>& s);

    std::vector<engine::Ref<FireVictim>> victims;
    engine::Ref<engine::Transform> firePosition;  // its own position when empty
    float firePower = 100;

    void StartFire();
    void Start() override;
};
