#include "input/InputComponents.h"

#include "engine/app/Host.h"
#include "input/InputUtility.h"

void RegisterInputComponents() { engine::Host::AddQuitHook("InputUtility", &InputUtility::Forget); }
