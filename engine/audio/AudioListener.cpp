/*
 * Keeps the enabled listeners in the current AudioModule's list, in the order they were enabled,
 * and stores one master volume in the current Context that all listeners share.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/Context.h"

namespace engine {

namespace {
struct ListenerVolume {
    float volume = 1.0f;
};
float& Volume() {
    return Context::Current().Get<ListenerVolume>().volume;
}
}  // namespace

float AudioListener::volume() {
    return Volume();
}
void AudioListener::SetVolume(float value) {
    // NaN and infinity become 0, so they cannot reach the gain product; 1.5 becomes 1.
    Volume() = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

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
