// Registers the flow subsystem's component types with the engine.
#pragma once

void RegisterFlowComponents();
