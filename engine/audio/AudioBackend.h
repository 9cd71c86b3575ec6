// AudioBackend: what turns the audio module's voices into sound. The module keeps the state
// (clip, time, playing, volumes) itself; a backend only renders it, so the silent backend and
// the OpenAL one behave the same to the game and to tests.
//
// A voice is one playing clip (a source's main clip or one of its one-shots). The module
// starts it at an offset, updates it once a frame and stops it; a backend may refuse a voice
// (answers 0) when it has no room, and the sound is then just not heard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class AudioClip;

struct VoiceParams {
    float gain = 1;           // final linear gain (volume, distance, mixer, listener)
    float pitch = 1;          // playback rate, 0 or more
    bool paused = false;
    bool loop = false;
    bool positional = false;  // panned from `position`; otherwise heard at the listener
    Vector3 position;
};

class AudioBackend {
public:
    using Voice = uint32_t;  // 0: no voice

    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual bool IsSilent() const = 0;
    virtual Voice Start(const AudioClip& clip, float offsetSeconds, const VoiceParams& params) = 0;
    virtual void Update(Voice voice, const VoiceParams& params) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void SetListener(Vector3 position, Vector3 forward, Vector3 up) = 0;
};

// Hands out voice numbers and renders nothing.
std::unique_ptr<AudioBackend> CreateSilentBackend();
// The default OpenAL device; null with `error` set when no device opens.
std::unique_ptr<AudioBackend> CreateOpenALBackend(std::string* error);

}  // namespace engine
