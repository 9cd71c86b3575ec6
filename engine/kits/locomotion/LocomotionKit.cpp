#include "engine/kits/locomotion/LocomotionKit.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/kits/locomotion/AnimalFootsteps.h"
#include "engine/kits/locomotion/AnimalInput.h"
#include "engine/kits/locomotion/AnimalLookAt.h"

namespace engine {

void RegisterLocomotionKitComponents() {
    ComponentRegistry::Register<AnimalController>("AnimalController");
    ComponentRegistry::Register<AnimalInput>("AnimalInput");
    ComponentRegistry::Register<AnimalFootsteps>("AnimalFootsteps");
    ComponentRegistry::Register<AnimalLookAt>("AnimalLookAt");
}

}  // namespace engine
