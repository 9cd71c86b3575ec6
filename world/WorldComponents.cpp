#include "world/WorldComponents.h"

#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"
#include "world/ObjectHasHealthBar.h"
#include "world/Switch.h"
#include "world/SwitchWatchers.h"

void RegisterWorldComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ObjectHasHealthBar>("ObjectHasHealthBar");
    ComponentRegistry::Register<Switch>("Switch");
    ComponentRegistry::Register<SwitchKey>("SwitchKey");
    ComponentRegistry::Register<SwitchCallRobo>("SwitchCallRobo");
    ComponentRegistry::Register<SwitchTimeTravel>("SwitchTimeTravel");
    engine::Methods::Register<SwitchCallRobo>("RoboSpawn", &SwitchCallRobo::RoboSpawn);
    engine::Methods::Register<SwitchCallRobo>("RoboTimelineStart", &SwitchCallRobo::RoboTimelineStart);
    engine::Methods::Register<SwitchTimeTravel>("OpenSimple", &SwitchTimeTravel::OpenSimple);
}
