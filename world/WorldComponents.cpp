#include "world/WorldComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "world/ObjectHasHealthBar.h"

void RegisterWorldComponents() {
    engine::ComponentRegistry::Register<ObjectHasHealthBar>("ObjectHasHealthBar");
}
