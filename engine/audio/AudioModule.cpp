/*
 * Drives sound once per frame for the current Context: PollInput moves every source's clock, then
 * EndFrame places the listener and has each source push its voices to the backend. Sources and
 * listeners add and remove themselves in the module's lists, which hold plain pointers.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct CurrentAudioModule {
    AudioModule* instance = nullptr;
};
AudioModule*& CurrentOne() {
    return Context::Current().Get<CurrentAudioModule>().instance;
}
}

AudioModule::AudioModule(bool silent) {
    CurrentOne() = this;
    AudioClip::ClearCache();
    AudioMixer::ClearCache();
    AudioListener::SetVolume(1.0f);
    if (!silent) {
        std::string error;
        backend_ = CreateOpenALBackend(&error);
        // Failing to open a device is not fatal; the silent backend takes over below, so backend_
        // is set either way.
        if (!backend_) Log::Info(error + ": sound is silent");
    }
    if (!backend_) backend_ = CreateSilentBackend();
}

AudioModule::~AudioModule() {
    // Sources normally go with the world before this; any left lose their voices here.
    for (AudioSource* s : sources_) {
        // Zeroed handles stop a surviving source from passing voices of the destroyed backend to
        // another one, and the cleared flag stops it from looking for itself in a later module's
        // list.
        s->main_.handle = 0;
        for (auto& v : s->oneShots_) v.handle = 0;
        s->registered_ = false;
    }
    backend_.reset();
    // A newer module may already hold the slot, and its pointer must stay.
    if (CurrentOne() == this) CurrentOne() = nullptr;
}

AudioModule* AudioModule::Current() {
    return CurrentOne();
}

const AudioListener* AudioModule::listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

Vector3 AudioModule::ListenerPosition() const {
    const AudioListener* l = listener();
    return l ? l->transform()->position() : Vector3{};
}

void AudioModule::PollInput() {
    const float dt = Time::unscaledDeltaTime();
    for (AudioSource* s : sources_) s->Advance(dt);
}

void AudioModule::EndFrame() {
    const AudioListener* l = listener();
    if (l)
        backend_->SetListener(l->transform()->position(), l->transform()->forward(), l->transform()->up());
    else
        backend_->SetListener({}, Vector3::Forward(), Vector3::Up());
    const Vector3 at = ListenerPosition();
    for (AudioSource* s : sources_) s->Sync(at);
}

void AudioModule::OnShutdown() {
    for (AudioSource* s : sources_) s->Stop();
}

}  // namespace engine
