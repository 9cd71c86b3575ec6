/*
 * Plays voices through OpenAL, handing out its own voice numbers in place of OpenAL source names.
 * Start takes a source from the free list or creates one, attaches the clip's buffer and records
 * the pair; Update applies new parameters to it, and Stop returns the source for reuse. Buffers
 * are uploaded on first use and kept by clip id until the backend is destroyed. The calls rely on
 * the context that CreateOpenALBackend made current.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
constexpr size_t kMaxVoices = 64;  // OpenAL Soft mixes 256 by default; our scenes need far fewer

class OpenALBackend final : public AudioBackend {
public:
    OpenALBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        // Without this, OpenAL would attenuate by distance a second time, on top of the gain it is
        // given.
        alDistanceModel(AL_NONE);  // distance attenuation is computed by the module
        alDopplerFactor(0.0f);
    }
    ~OpenALBackend() override {
        for (auto& [voice, src] : voices_) {
            alSourceStop(src);
            alDeleteSources(1, &src);
        }
        // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
        // source. The context is released last, since both kinds of delete need it current.
        for (ALuint src : freeSources_) alDeleteSources(1, &src);
        for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* Name() const override { return "openal"; }
    bool IsSilent() const override { return false; }

    Voice Start(const AudioClip& clip, float offset, const VoiceParams& p) override {
        ALuint buffer = BufferOf(clip);
        // Zero means no voice was started, here because the clip has no data or its upload failed.
        if (!buffer) return 0;
        ALuint src = 0;
        if (!freeSources_.empty()) {
            src = freeSources_.back();
            freeSources_.pop_back();
        } else {
            // The free list is empty at this point, so voices_ counts every source in existence,
            // and the limit caps sources created as well as voices playing.
            if (voices_.size() >= kMaxVoices) return 0;
            // Clears any older error so that the check below reports on alGenSources alone.
            alGetError();
            alGenSources(1, &src);
            if (alGetError() != AL_NO_ERROR) return 0;
        }
        alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
        Apply(src, p);
        // The offset is set after the buffer is attached, as it is measured within that buffer.
        if (offset > 0) alSourcef(src, AL_SEC_OFFSET, offset);
        if (!p.paused && p.pitch > 0) alSourcePlay(src);
        // Skips 0 when the counter wraps, because 0 is the value for no voice.
        if (++next_ == 0) ++next_;
        voices_[next_] = src;
        return next_;
    }

    void Update(Voice voice, const VoiceParams& p) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        const ALuint src = it->second;
        Apply(src, p);
        ALint state = 0;
        alGetSourcei(src, AL_SOURCE_STATE, &state);
        const bool run = !p.paused && p.pitch > 0;  // pitch 0 holds the sound where it is
        if (run && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(src);  // held since its start
        if (!run && state == AL_PLAYING) alSourcePause(src);
        // A voice that ended in the device before the module's clock: the module stops it soon.
    }

    void Stop(Voice voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        alSourceStop(it->second);
        // Detaching the buffer keeps an idle source from holding on to a clip's sound.
        alSourcei(it->second, AL_BUFFER, 0);
        freeSources_.push_back(it->second);
        voices_.erase(it);
    }

    void SetListener(Vector3 pos, Vector3 fwd, Vector3 up) override {
        // Our world is left-handed (z forward); OpenAL's is right-handed: mirror z.
        alListener3f(AL_POSITION, pos.x, pos.y, -pos.z);
        // Both direction vectors get the same z mirror as the position; flipping only one of them
        // would swap or skew the sides.
        const ALfloat orientation[6] = {fwd.x, fwd.y, -fwd.z, up.x, up.y, -up.z};
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerf(AL_GAIN, 1.0f);
    }

private:
    static void Apply(ALuint src, const VoiceParams& p) {
        alSourcef(src, AL_GAIN, p.gain);
        // OpenAL requires a positive pitch, so 0 is not passed on; Start and Update hold such a
        // voice by not playing or by pausing it.
        if (p.pitch > 0) alSourcef(src, AL_PITCH, std::min(p.pitch, 4.0f));
        alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.positional) {
            alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(src, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        } else {
            // A relative position of zero puts the sound at the listener wherever the listener
            // moves, so 2D voices are not panned.
            alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(src, AL_POSITION, 0, 0, 0);
        }
    }

    ALuint BufferOf(const AudioClip& clip) {
        // A stored 0 from a failed upload is returned here as well, which makes Start give up
        // early.
        if (auto it = buffers_.find(clip.id()); it != buffers_.end()) return it->second;
        if (clip.data().empty()) return 0;
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // The size is in bytes: 1000 samples of 16 bits are passed as 2000.
        alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.data().data(),
                     static_cast<ALsizei>(clip.data().size() * sizeof(int16_t)), clip.frequency());
        if (alGetError() != AL_NO_ERROR) {
            // The name may have been generated even though the upload failed, so it is given back.
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
        buffers_[clip.id()] = buffer;  // a failed upload is not retried every frame
        return buffer;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<uint64_t, ALuint> buffers_;  // by clip id; clips are cached for the run
    std::unordered_map<Voice, ALuint> voices_;
    std::vector<ALuint> freeSources_;
    Voice next_ = 0;
};
}  // namespace

std::unique_ptr<AudioBackend> CreateOpenALBackend(std::string* error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // On failure a context that was created is destroyed before its device is closed. On success
    // the backend takes over both and releases them in its destructor.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (error) *error = "the audio device refused a context";
        return nullptr;
    }
    return std::make_unique<OpenALBackend>(device, context);
}

}  // namespace engine
