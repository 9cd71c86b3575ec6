// The shared parents under which spawned objects live (set in the scene).
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "framework/SingletonComponent.h"

class SpawnParentManager : public SingletonComponent<SpawnParentManager> {
public:
    static void Describe(engine::Schema<SpawnParentManager>& s);

    engine::Ref<engine::Transform> Vehicles;    // drivable vehicles made from parked ones
    engine::Ref<engine::Transform> Enemies;     // every spawned enemy; its child count is the live count
    engine::Ref<engine::Transform> DiedBodies;  // dead enemy bodies and severed arms
};
