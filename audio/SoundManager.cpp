#include "audio/SoundManager.h"

#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

void SoundManager::Describe(engine::Schema<SoundManager>& s) {
    s.Field("audioMixer", &SoundManager::audioMixer);
    s.Field("Volume", &SoundManager::Volume);
}

void SoundManager::VolumeChange(const std::string& soundName, float volume) {
    SoundManager* m = Instance();
    if (!m) return;
    if (!std::isfinite(volume)) volume = 0;
    volume = std::clamp(volume, 0.0f, 1.0f);
    float level = -20.0f + (0.0f - -20.0f) * volume;
    if (level < -18.0f) level = -80.0f;
    if (m->audioMixer) m->audioMixer->SetFloat(soundName, level);
    if (soundName == "SE") m->Volume = level;
}
