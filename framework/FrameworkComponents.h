// Registers the framework's component types and its start-up hook with the engine.
#pragma once

void RegisterFrameworkComponents();
