// Registers the world's component types (switches and their watchers) and their authored methods.
#pragma once

void RegisterWorldComponents();
