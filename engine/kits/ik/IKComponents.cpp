#include "engine/kits/ik/IKComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/kits/ik/AimIK.h"
#include "engine/kits/ik/CCDIK.h"
#include "engine/kits/ik/FullBodyIK.h"

namespace engine {

void RegisterIKComponents() {
    ComponentRegistry::Register<CCDIK>("CCDIK");
    ComponentRegistry::Register<AimIK>("AimIK");
    ComponentRegistry::Register<FullBodyIK>("FullBodyIK");
}

}  // namespace engine
