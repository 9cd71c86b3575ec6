/*
 * Files the two audio component types in the given type registry, each under the string passed
 * with it.
 */
#include "engine/audio/Register.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<AudioSource>(registry, "AudioSource");
    ComponentRegistry::Register<AudioListener>(registry, "AudioListener");
}

}  // namespace engine
