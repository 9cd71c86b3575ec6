#include "audio/AudioComponents.h"

#include "audio/SoundManager.h"
#include "engine/data/ComponentRegistry.h"

void RegisterAudioComponents() { engine::ComponentRegistry::Register<SoundManager>("SoundManager"); }
