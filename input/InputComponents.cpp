/*
 * Makes the touch components known by name, connects the touch controls, and has the input state
 * forgotten when a host quits, so the next one starts clean.
 */
#include "input/InputComponents.h"

#include "engine/app/Host.h"
#include "engine/data/ComponentRegistry.h"
#include "input/InputUtility.h"
#include "input/TouchControls.h"

void RegisterInputComponents() {
    engine::ComponentRegistry::Register<TouchButtonControl>("TouchButtonControl");
    engine::ComponentRegistry::Register<TouchToggleControl>("TouchToggleControl");
    ConnectTouchControls();
    engine::Host::AddQuitHook("InputUtility", &InputUtility::Forget);
}
