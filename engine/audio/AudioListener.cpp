#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"

namespace engine {

namespace {
float g_volume = 1.0f;
}

float AudioListener::volume() { return g_volume; }
void AudioListener::SetVolume(float value) { g_volume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

AudioListener::~AudioListener() {
    if (AudioModule* m = AudioModule::Current()) std::erase(m->listeners_, this);
}

void AudioListener::OnEnable() {
    if (AudioModule* m = AudioModule::Current()) m->listeners_.push_back(this);
}

void AudioListener::OnDisable() {
    if (AudioModule* m = AudioModule::Current()) std::erase(m->listeners_, this);
}

}  // namespace engine
