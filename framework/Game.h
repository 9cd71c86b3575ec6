// Everything the game registers with the engine before a Host starts: component types of
// every subsystem and the start-up hooks.
#pragma once

void RegisterGame();
