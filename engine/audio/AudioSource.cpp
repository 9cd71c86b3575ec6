/*
 * Keeps the playback state of one source, a main voice plus overlapping one-shots, apart from the
 * device. Play, Pause, SetTime and the rest mostly change that state; Advance moves the clocks and
 * retires ended voices, and Sync then starts or updates backend voices to match. A handle of 0
 * means a voice has no backend counterpart, and the next Sync tries to start one at the voice's
 * current time. GainAt folds volume, distance, mixer group and listener volume into one number, so
 * the backend gets a finished gain.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void AudioSource::Describe(Schema<AudioSource>& s) {
    s.Field("clip", &AudioSource::clip_);
    s.Field("outputAudioMixerGroup", &AudioSource::output_);
    s.Field("playOnAwake", &AudioSource::playOnAwake_);
    s.Field("loop", &AudioSource::loop_);
    s.Field("mute", &AudioSource::mute_);
    s.Field("volume", &AudioSource::volume_);
    s.Field("pitch", &AudioSource::pitch_);
    s.Field("spatialBlend", &AudioSource::spatialBlend_);
    s.Field("minDistance", &AudioSource::minDistance_);
    s.Field("maxDistance", &AudioSource::maxDistance_);
    s.Field("rolloffMode", &AudioSource::rolloff_);
    s.Field("dopplerLevel", &AudioSource::doppler_);
}

AudioSource::~AudioSource() {
    Release(main_);
    // One-shots hold backend voices of their own and must be released as well as the main voice.
    for (auto& v : oneShots_) Release(v);
    if (AudioModule* m = AudioModule::Current(); m && registered_) std::erase(m->sources_, this);
}

void AudioSource::Awake() {
    // Authored values may be out of range; the setters are the single place that bounds them.
    SetVolume(volume_);
    SetPitch(pitch_);
    SetSpatialBlend(spatialBlend_);
    SetMinDistance(minDistance_);
    SetMaxDistance(maxDistance_);
    if (AudioModule* m = AudioModule::Current(); m && !registered_) {
        m->sources_.push_back(this);
        registered_ = true;
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Release(Voice& v) {
    // Gives up the backend voice but leaves clip and time alone, so a voice that is still active
    // is started again by the next Sync. Calling it twice is harmless.
    if (v.handle)
        if (AudioModule* m = AudioModule::Current()) m->backend().Stop(v.handle);
    v.handle = 0;
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("cannot ") + what + " on a disabled audio source", owner());
    return false;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    // Setting the same clip again returns here and does not interrupt playback.
    if (clip == clip_) return;
    Release(main_);
    mainActive_ = false;
    main_ = {};
    pendingStart_ = 0;
    clip_ = std::move(clip);
}

void AudioSource::Play() {
    if (!CanPlay("play") || !clip_) return;
    // The stored start counts only when the main voice is inactive; Play on a playing or paused
    // voice restarts from 0.
    const double start = mainActive_ ? 0.0 : pendingStart_;
    Release(main_);
    // The start may have been set before the clip was known, so it is bounded by the clip's length
    // here.
    main_ = Voice{clip_, std::clamp(start, 0.0, static_cast<double>(clip_->length())), 1.0f, 0};
    mainActive_ = true;
    paused_ = false;
    pendingStart_ = 0;
}

void AudioSource::PlayFrom(float seconds) {
    Release(main_);
    // Must be cleared before Play, which would otherwise ignore pendingStart_ and begin at 0.
    mainActive_ = false;
    pendingStart_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    Play();
}

void AudioSource::Pause() {
    // With nothing to hold, the flag stays clear, so Pause on an idle source does not freeze a
    // one-shot added later.
    if (mainActive_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
    Release(main_);
    main_ = {};
    mainActive_ = false;
    for (auto& v : oneShots_) Release(v);
    oneShots_.clear();
    paused_ = false;
    pendingStart_ = 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip || !CanPlay("play a one-shot")) return;
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    oneShots_.push_back(Voice{clip, 0.0, scale, 0});
}

float AudioSource::time() const { return static_cast<float>(mainActive_ ? main_.time : pendingStart_); }

void AudioSource::SetTime(float seconds) {
    double t = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
    if (clip_) t = std::min(t, static_cast<double>(clip_->length()));
    if (!mainActive_) {
        pendingStart_ = t;
        return;
    }
    main_.time = t;
    Release(main_);  // the backend restarts the voice at the new offset
}

void AudioSource::SetVolume(float v) { volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
void AudioSource::SetPitch(float v) { pitch_ = std::isfinite(v) ? std::clamp(v, -3.0f, 3.0f) : 1.0f; }
void AudioSource::SetSpatialBlend(float v) { spatialBlend_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
void AudioSource::SetMinDistance(float v) { minDistance_ = std::isfinite(v) ? std::max(0.0f, v) : 1.0f; }
void AudioSource::SetMaxDistance(float v) { maxDistance_ = std::isfinite(v) ? std::max(0.0f, v) : 500.0f; }

float AudioSource::RolloffGain(float distance) const {
    const float minD = minDistance_;
    // A maximum below the minimum is raised to it, so the range is never negative.
    const float maxD = std::max(maxDistance_, minD);
    // Returning here also covers distance 0 with minDistance 0, which would otherwise divide 0 by
    // 0 below.
    if (!(distance > minD)) return 1.0f;
    if (rolloff_ == AudioRolloffMode::Linear) {
        if (maxD <= minD || distance >= maxD) return 0.0f;
        // With a range of 1 to 11, distance 6 gives 1 - 5 / 10 = 0.5.
        return 1.0f - (distance - minD) / (maxD - minD);
    }
    // Logarithmic: halves with each doubling of distance past minDistance, held past maxDistance.
    return minD / std::min(distance, maxD);
}

float AudioSource::GainAt(Vector3 listener, float volumeScale) const {
    if (mute_) return 0.0f;
    float g = volume_ * volumeScale;
    if (spatialBlend_ > 0) {
        const float d = Vector3::Distance(transform()->position(), listener);
        // Blends between no attenuation and the full rolloff: a rolloff of 0.25 at blend 0.5 gives
        // 1 + (-0.75 * 0.5) = 0.625.
        g *= 1.0f + (RolloffGain(d) - 1.0f) * spatialBlend_;
    }
    if (output_) g *= output_->Gain();
    return std::max(0.0f, g * AudioListener::volume());
}

float AudioSource::EffectiveGain() const {
    const AudioModule* m = AudioModule::Current();
    return GainAt(m ? m->ListenerPosition() : Vector3{}, 1.0f);
}

void AudioSource::Advance(float realDelta) {
    if (paused_) return;
    // Clip time runs at the pitch: a 0.02 s frame at 1.5 adds 0.03 s. Negative pitch gives a step
    // of 0, so the voices hold.
    const double step = static_cast<double>(realDelta) * std::max(0.0f, pitch_);
    if (step <= 0) return;
    if (mainActive_) {
        const double len = main_.clip ? main_.clip->length() : 0.0;
        main_.time += step;
        if (loop_ && len > 0) {
            // The remainder keeps the overshoot, even across several loops: in a 2 s clip, 1.9 +
            // 0.3 wraps to 0.2. The backend voice is kept, as it loops by its own flag.
            main_.time = std::fmod(main_.time, len);
        } else if (main_.time >= len) {
            Release(main_);
            main_ = {};
            mainActive_ = false;
        }
    }
    for (size_t i = 0; i < oneShots_.size();) {
        Voice& v = oneShots_[i];
        v.time += step;
        if (v.time >= v.clip->length()) {
            Release(v);
            // The next one-shot slides into this index, so i advances only when nothing is erased.
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void AudioSource::Sync(Vector3 listener) {
    if (!mainActive_ && oneShots_.empty()) return;
    AudioModule* m = AudioModule::Current();
    if (!m) return;
    AudioBackend& b = m->backend();
    VoiceParams p;
    p.pitch = std::max(0.0f, pitch_);
    p.paused = paused_;
    // This switch only decides whether the backend places the voice in space; the distance loss is
    // already blended into the gain at any spatialBlend.
    p.positional = spatialBlend_ >= 0.5f;
    p.position = transform()->position();
    auto push = [&](Voice& v, bool loop) {
        p.loop = loop;
        p.gain = GainAt(listener, v.volumeScale);
        // If Start returns 0 the voice keeps its clock and is offered again next frame, joining at
        // the time it has reached by then.
        if (v.handle)
            b.Update(v.handle, p);
        else
            v.handle = b.Start(*v.clip, static_cast<float>(v.time), p);
    };
    if (mainActive_) push(main_, loop_);
    for (auto& v : oneShots_) push(v, false);
}

}  // namespace engine
