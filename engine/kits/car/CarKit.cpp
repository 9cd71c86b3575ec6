/*
 * Registers the kit's three components under their class names; CarInput is left out, being static
 * functions over context state.
 */
#include "engine/kits/car/CarKit.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/kits/car/CarController.h"
#include "engine/kits/car/CarWheel.h"
#include "engine/kits/car/SkidMarks.h"

namespace engine {

void RegisterCarKitComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<CarController>(registry, "CarController");
    ComponentRegistry::Register<CarWheel>(registry, "CarWheel");
    ComponentRegistry::Register<SkidMarks>(registry, "SkidMarks");
}

}  // namespace engine
