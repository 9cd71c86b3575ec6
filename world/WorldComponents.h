// Registers the world's component types.
#pragma once

void RegisterWorldComponents();
