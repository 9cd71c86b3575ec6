/*
 * Binds the audio classes to the names by which the engine's registries look them up. SoundEvent
 * needs a second entry for Play, because registering the type does not name its methods, and
 * SEBehavior goes into the state behaviour registry because it is not a component.
 */
#include "audio/AudioComponents.h"

#include "audio/BGMManager.h"
#include "audio/BGMVolumeTimeUI.h"
#include "audio/SEBehavior.h"
#include "audio/SoundEvent.h"
#include "audio/SoundManager.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Methods.h"
#include "engine/data/ComponentRegistry.h"

void RegisterAudioComponents() {
    engine::ComponentRegistry::Register<SoundManager>("SoundManager");
    engine::ComponentRegistry::Register<BGMManager>("BGMManager");
    engine::ComponentRegistry::Register<SoundEvent>("SoundEvent");
    engine::Methods::Register<SoundEvent>("Play", &SoundEvent::Play);
    engine::ComponentRegistry::Register<BGMVolumeTimeUI>("BGMVolumeTimeUI");
    engine::StateBehaviours::Register<SEBehavior>("SEBehavior");
}
