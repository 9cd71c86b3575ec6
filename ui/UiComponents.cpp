#include "ui/UiComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "ui/TouchButtonManager.h"

void RegisterUiComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TouchButtonManager>("TouchButtonManager");
}
