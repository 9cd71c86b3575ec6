/*
 * Enters the three solver classes in the type registry, each under a string equal to its class
 * name, and holds no solving code.
 */
#include "engine/kits/ik/IKComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/kits/ik/AimIK.h"
#include "engine/kits/ik/CCDIK.h"
#include "engine/kits/ik/FullBodyIK.h"

namespace engine {

void RegisterIKComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<CCDIK>(registry, "CCDIK");
    ComponentRegistry::Register<AimIK>(registry, "AimIK");
    ComponentRegistry::Register<FullBodyIK>(registry, "FullBodyIK");
}

}  // namespace engine
