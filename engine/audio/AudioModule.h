// AudioModule: the Host's audio module. Owns the backend (OpenAL, or the silent one when asked
// for, or when no device opens), keeps the live sources and listeners, advances playback at
// the start of every frame by the real frame time and hands the voices to the backend at the
// end of the frame, after objects have moved. One per Host; main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/HostModule.h"
#include "engine/core/Math.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioModule final : public HostModule {
public:
    // `silent`: never open a device. Clears the clip and mixer caches and the listener volume.
    explicit AudioModule(bool silent);
    ~AudioModule() override;

    static AudioModule* Current();  // null when no Host runs

    const char* Name() const override { return "audio"; }
    void PollInput() override;
    void EndFrame() override;
    void OnShutdown() override;

    AudioBackend& backend() { return *backend_; }
    bool silent() const { return backend_->IsSilent(); }
    const AudioListener* listener() const;  // the first enabled listener, or null
    Vector3 ListenerPosition() const;

private:
    friend class AudioSource;
    friend class AudioListener;

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;      // awake and not yet destroyed
    std::vector<AudioListener*> listeners_;  // enabled, in order of enabling
};

}  // namespace engine
