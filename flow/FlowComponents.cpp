#include "flow/FlowComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "flow/EraManager.h"

void RegisterFlowComponents() { engine::ComponentRegistry::Register<EraManager>("EraManager"); }
