// Registers the audio module's component types: "AudioSource", "AudioListener".
#pragma once

namespace engine {

class TypeRegistry;
void RegisterAudioComponents(TypeRegistry& registry);

}  // namespace engine
