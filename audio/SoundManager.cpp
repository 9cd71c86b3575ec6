#include "audio/SoundManager.h"

#include "engine/audio/AudioMixer.h"

void SoundManager::Describe(engine::Schema<SoundManager>& s) { s.Field("Volume", &SoundManager::Volume); }

void SoundManager::VolumeChange(const std::string& soundName, float volume) {
    SoundManager* m = Instance();
    if (!m) return;
    float level = -20.0f + (0.0f - -20.0f) * volume;
    if (level < -18.0f) level = -80.0f;
    engine::AudioMixer::SetFloat(soundName, level);
    if (soundName == "SE") m->Volume = level;
}
