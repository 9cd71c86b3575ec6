// Registers the world's component types and their authored methods.
#pragma once

void RegisterWorldComponents();
