// Registers the interface's component types.
#pragma once

void RegisterUiComponents();
