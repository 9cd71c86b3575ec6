// Registers the audio subsystem's component types with the engine.
#pragma once

void RegisterAudioComponents();
