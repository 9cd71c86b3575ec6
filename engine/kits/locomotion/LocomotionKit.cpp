/*
 * Registers seven locomotion component types with a type registry, each under a string equal to
 * its class name, through one call to RegisterLocomotionKitComponents.
 */
#include "engine/kits/locomotion/LocomotionKit.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/kits/locomotion/AnimalFootsteps.h"
#include "engine/kits/locomotion/AnimalInput.h"
#include "engine/kits/locomotion/AnimalLookAt.h"
#include "engine/kits/locomotion/AnimalWayPoint.h"
#include "engine/kits/locomotion/WayPoint.h"

namespace engine {

void RegisterLocomotionKitComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<AnimalController>(registry, "AnimalController");
    ComponentRegistry::Register<AnimalInput>(registry, "AnimalInput");
    ComponentRegistry::Register<AnimalFootsteps>(registry, "AnimalFootsteps");
    ComponentRegistry::Register<AnimalLookAt>(registry, "AnimalLookAt");
    ComponentRegistry::Register<WayPoint>(registry, "WayPoint");
    ComponentRegistry::Register<AnimalWayPoint>(registry, "AnimalWayPoint");
    // AnimalActionZone has no include named after it here; its declaration reaches this file
    // through one of the kit headers above, so removing an include can break this line.
    ComponentRegistry::Register<AnimalActionZone>(registry, "AnimalActionZone");
}

}  // namespace engine
