// Registers the city population's component types.
#pragma once

void RegisterPopulationComponents();
