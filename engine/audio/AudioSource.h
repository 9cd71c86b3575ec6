// AudioSource: plays a clip from its object; 2D (heard as is) or 3D (quieter with distance
// from the listener), looping or not, with volume, pitch and an output mixer group, plus
// one-shots that overlap on the same source.
//
// Playback runs in real time (the time scale does not slow it) at `pitch` times normal speed;
// pitch 0 holds every voice where it is without stopping it (isPlaying stays true). The audio
// module advances the clock at the start of each frame and hands the voices to the device at
// its end, so the same state is kept on the silent backend. Only a source that is enabled and
// active in the hierarchy plays; disabling or destroying it stops it.
//
// Main voice: Play starts the clip from the time set while stopped (0 unless SetTime was
// called), or from 0 when it was already playing or paused. Pause holds the main voice and the
// one-shots, UnPause resumes them, Stop ends all of them and rewinds. Changing the clip stops
// the main voice. isPlaying answers for the main voice only (not paused, not ended).
#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace engine {

enum class AudioRolloffMode : int {
    Logarithmic = 0,  // full volume to minDistance, then minDistance / distance, held at maxDistance
    Linear = 1,       // full volume to minDistance, falling in a straight line to 0 at maxDistance
};

class AudioSource : public Component {
public:
    static void Describe(Schema<AudioSource>& s);
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    void SetClip(AudioClipPtr clip);

    void Play();
    void PlayFrom(float seconds);  // Play from a point in the clip
    void Pause();
    void UnPause();
    void Stop();
    // Plays `clip` once over whatever the source is playing; several overlap.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

    bool isPlaying() const { return mainActive_ && !paused_; }
    bool isPaused() const { return paused_; }
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // Position of the main voice in seconds; setting it seeks (or sets where Play starts).
    float time() const;
    void SetTime(float seconds);

    bool loop() const { return loop_; }
    void SetLoop(bool v) { loop_ = v; }
    bool mute() const { return mute_; }
    void SetMute(bool v) { mute_ = v; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
    float volume() const { return volume_; }
    void SetVolume(float v);   // 0 to 1
    float pitch() const { return pitch_; }
    void SetPitch(float v);    // -3 to 3; below 0 holds the sound like 0 (no reverse playback)
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float v);  // 0: 2D, 1: 3D
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float v);
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float v);
    AudioRolloffMode rolloffMode() const { return rolloff_; }
    void SetRolloffMode(AudioRolloffMode m) { rolloff_ = m; }
    float dopplerLevel() const { return doppler_; }  // kept for data; no Doppler shift is rendered
    void SetDopplerLevel(float v) { doppler_ = v; }
    const AudioMixerGroupPtr& outputAudioMixerGroup() const { return output_; }
    void SetOutputAudioMixerGroup(AudioMixerGroupPtr group) { output_ = std::move(group); }

    // Distance attenuation alone (1 within minDistance), by the rolloff mode.
    float RolloffGain(float distance) const;
    // What the listener hears of the main voice now: volume x distance (blended by
    // spatialBlend) x mixer group x listener volume; 0 when muted.
    float EffectiveGain() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioModule;
    struct Voice {
        AudioClipPtr clip;
        double time = 0;
        float volumeScale = 1;
        AudioBackend::Voice handle = 0;
    };

    void Advance(float realDelta);  // by the module, start of frame
    void Sync(Vector3 listener);    // by the module, end of frame
    void Release(Voice& v);
    bool CanPlay(const char* what) const;
    float GainAt(Vector3 listener, float volumeScale) const;

    AudioClipPtr clip_;
    AudioMixerGroupPtr output_;
    bool playOnAwake_ = true;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    AudioRolloffMode rolloff_ = AudioRolloffMode::Logarithmic;
    float doppler_ = 1;

    Voice main_;
    bool mainActive_ = false;
    bool paused_ = false;
    double pendingStart_ = 0;  // where the next Play starts, set while stopped
    std::vector<Voice> oneShots_;
    bool registered_ = false;
};

}  // namespace engine
