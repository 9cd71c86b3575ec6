#include "audio/AudioComponents.h"

#include "audio/BGMManager.h"
#include "audio/SoundEvent.h"
#include "audio/SoundManager.h"
#include "engine/data/ComponentRegistry.h"

void RegisterAudioComponents() {
    engine::ComponentRegistry::Register<SoundManager>("SoundManager");
    engine::ComponentRegistry::Register<BGMManager>("BGMManager");
    engine::ComponentRegistry::Register<SoundEvent>("SoundEvent");
}
