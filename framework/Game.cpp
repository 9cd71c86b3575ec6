#include "framework/Game.h"

#include "framework/FrameworkComponents.h"

void RegisterGame() { RegisterFrameworkComponents(); }
