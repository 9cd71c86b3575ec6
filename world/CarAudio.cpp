/*
 * Turns a car's speed into the pitch and volume of its engine loops. Start creates the audio
 * sources through StartSound, which first asks the virtual PickClips for the clips; after that
 * each subclass's UpdateMe finds a speed and hands it to Apply. Apply gets the mix from Blend,
 * which changes no state, and writes it to the sources that exist.
 */
#include "world/CarAudio.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/car/CarController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "flow/EraManager.h"
#include "framework/DataAssetManager.h"

namespace {
engine::AudioClipPtr Clip(const std::string& path) {
    return path.empty() ? nullptr : engine::AudioClip::Load(path);
}
// Lifts the middle of a fade: 0.5 becomes 0.75, while 0 and 1 stay put. Two opposite fades
// therefore overlap at 0.75 each instead of dipping to half.
float Ease(float x) {
    return 1 - (1 - x) * (1 - x);
}
}  // namespace

template <class S>
void CarAudioBase::DescribeBase(S& s) {
    UpdateFromEx::Describe(s);
    s.Field("test", &CarAudioBase::test);
    s.Field("engineSoundStyle", &CarAudioBase::engineSoundStyle);
    // The clip fields are described through their path strings; the loaded clips themselves are
    // filled in later by PickClips and StartSound.
    s.Field("lowAccelClip", &CarAudioBase::lowAccelClipPath);
    s.Field("lowDecelClip", &CarAudioBase::lowDecelClipPath);
    s.Field("highAccelClip", &CarAudioBase::highAccelClipPath);
    s.Field("highDecelClip", &CarAudioBase::highDecelClipPath);
    s.Field("hitClip", &CarAudioBase::hitClipPath);
    s.Field("pitchMultiplier", &CarAudioBase::pitchMultiplier);
    s.Field("lowPitchMin", &CarAudioBase::lowPitchMin);
    s.Field("lowPitchMax", &CarAudioBase::lowPitchMax);
    s.Field("highPitchMultiplier", &CarAudioBase::highPitchMultiplier);
    s.Field("maxRolloffDistance", &CarAudioBase::maxRolloffDistance);
    s.Field("dopplerLevel", &CarAudioBase::dopplerLevel);
    s.Field("useDoppler", &CarAudioBase::useDoppler);
}

EngineBlend CarAudioBase::Blend(float speed, float fullSpeed) const {
    EngineBlend b;
    // A full speed of zero would divide by zero, so it counts as standing still.
    const float ratio = fullSpeed != 0 ? speed / fullSpeed : 0.0f;
    b.revs = ratio * lowPitchMax * test;
    b.accel = ratio;
    // With the default settings, speed 3 of 30 gives revs 0.6 and pitch 6 * 0.6 + 0.4 * 1 = 4. The
    // cap of 6 is reached at revs 1, which is speed 5.
    const float pitch = std::min(lowPitchMax, ULerp(lowPitchMin, lowPitchMax, b.revs));
    if (engineSoundStyle == EngineAudioOptions::Simple) {
        b.highPitch = pitch * pitchMultiplier * highPitchMultiplier;
        b.highAccelVolume = 1;
        return b;
    }
    b.lowPitch = pitch * pitchMultiplier;
    b.highPitch = pitch * highPitchMultiplier * pitchMultiplier;
    float accFade = std::fabs(b.accel);
    float decFade = 1 - accFade;
    // The low loops hand over to the high ones between revs 0.2 and 0.8. At revs 0.6 the high fade
    // is 0.67, eased to 0.89, and the low fade is 0.33, eased to 0.56.
    float highFade = std::clamp((b.revs - 0.2f) / 0.6f, 0.0f, 1.0f);
    float lowFade = 1 - highFade;
    accFade = Ease(accFade);
    decFade = Ease(decFade);
    highFade = Ease(highFade);
    lowFade = Ease(lowFade);
    b.lowAccelVolume = lowFade * accFade;
    b.lowDecelVolume = lowFade * decFade;
    b.highAccelVolume = highFade * accFade;
    b.highDecelVolume = highFade * decFade;
    return b;
}

void CarAudioBase::Start() {
    StartSound();
}

void CarAudioBase::PickClips() {
    lowAccelClip = Clip(lowAccelClipPath);
    lowDecelClip = Clip(lowDecelClipPath);
    highAccelClip = Clip(highAccelClipPath);
    highDecelClip = Clip(highDecelClipPath);
}

engine::AudioSource* CarAudioBase::SetUpEngineAudioSource(const engine::AudioClipPtr& clip) {
    auto* source = owner()->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    // The loop runs silently from the start; Apply raises the volume and sets the Doppler level on
    // the next update.
    source->SetVolume(0);
    source->SetLoop(true);
    source->SetMinDistance(0);
    source->SetMaxDistance(maxRolloffDistance);
    source->SetDopplerLevel(0);
    source->SetRolloffMode(engine::AudioRolloffMode::Linear);
    source->SetSpatialBlend(1);
    SoundManager::SetAudioMixer(source);
    // Each loop starts somewhere else, so several cars never sound in unison.
    source->PlayFrom(clip ? engine::Random::value() * clip->length() : 0.0f);
    return source;
}

void CarAudioBase::StartSound() {
    // Clips come first because each source takes its clip when it is created. The hit clip is
    // loaded outside PickClips, so a subclass that replaces PickClips still gets it.
    PickClips();
    hitClip = Clip(hitClipPath);
    // Made in both styles, since Simple plays its one loop through this source. Calling StartSound
    // again without StopSound would add a second set and lose track of the first.
    m_HighAccel = SetUpEngineAudioSource(highAccelClip);
    auto* hit = owner()->AddComponent<engine::AudioSource>();
    hit->SetClip(hitClip);
    hit->SetMinDistance(0);
    hit->SetMaxDistance(maxRolloffDistance);
    hit->SetRolloffMode(engine::AudioRolloffMode::Linear);
    hit->SetSpatialBlend(1);
    m_Hit = hit;
    if (engineSoundStyle == EngineAudioOptions::FourChannel) {
        m_LowAccel = SetUpEngineAudioSource(lowAccelClip);
        m_LowDecel = SetUpEngineAudioSource(lowDecelClip);
        m_HighDecel = SetUpEngineAudioSource(highDecelClip);
    }
    m_StartedSound = true;
}

void CarAudioBase::StopSound() {
    for (auto* ref : {&m_LowAccel, &m_LowDecel, &m_HighAccel, &m_HighDecel, &m_Hit}) {
        // Removing the components and clearing the refs lets StartSound build a fresh set without
        // doubling the loops.
        if (engine::AudioSource* s = ref->Get()) engine::DestroyImmediate(s);
        *ref = nullptr;
    }
    m_StartedSound = false;
}

void CarAudioBase::Apply(float speed, float fullSpeed) {
    const EngineBlend b = Blend(speed, fullSpeed);
    // Revs and Accel are updated before the check below, so they follow the speed even while no
    // sound is running.
    Revs = b.revs;
    Accel = b.accel;
    if (!m_StartedSound) return;
    const float doppler = useDoppler ? dopplerLevel : 0.0f;
    // Skips a source that is absent or already destroyed, so the style can be checked separately
    // from what StartSound made.
    auto set = [&](engine::Ref<engine::AudioSource>& ref, float pitch, float volume) {
        if (engine::AudioSource* s = ref.Get()) {
            s->SetPitch(pitch);
            s->SetVolume(volume);
            s->SetDopplerLevel(doppler);
        }
    };
    set(m_HighAccel, b.highPitch, b.highAccelVolume);
    if (engineSoundStyle == EngineAudioOptions::FourChannel) {
        set(m_LowAccel, b.lowPitch, b.lowAccelVolume);
        set(m_LowDecel, b.lowPitch, b.lowDecelVolume);
        set(m_HighDecel, b.highPitch, b.highDecelVolume);
    }
}

void CarAudio2::Describe(engine::Schema<CarAudio2>& s) {
    DescribeBase(s);
}

void CarAudio2::PickClips() {
    const EffectDataScriptable* fx = DataAssetManager::EffectData();
    // Looked up before the effect data is checked, because UpdateMe needs the car even if no clips
    // can be found.
    carController = GetComponent<engine::CarController>();
    if (!fx) return;
    // The era is read once, when the sound starts; a later change is heard only after StopSound
    // and StartSound. Objects tagged AKIRA keep the normal clips in the Future era.
    const bool future = EraManager::CurrentEra() == EraType::Future && owner()->tag() != "AKIRA";
    lowAccelClip = Clip(future ? fx->SE_CAR_AccelLow_SF : fx->SE_CAR_AccelLow);
    highAccelClip = Clip(future ? fx->SE_CAR_AccelHigh_SF : fx->SE_CAR_AccelHigh);
    lowDecelClip = Clip(future ? fx->SE_CAR_DecelLow_SF : fx->SE_CAR_DecelLow);
    highDecelClip = Clip(future ? fx->SE_CAR_DecelHigh_SF : fx->SE_CAR_DecelHigh);
}

void CarAudio2::UpdateMe() {
    const engine::CarController* car = carController.Get();
    if (!car) return;
    Apply(car->speed(), car->fullThrottleSpeed);
}

void CarAudio2::OnCollisionEnter(const engine::Collision& collision) {
    // Compares squares to avoid a root: the limit is an impulse of about 89.4, so 89 stays silent
    // and 90 sounds.
    if (collision.impulse.SqrMagnitude() <= kHitImpulseSqr) return;
    if (engine::AudioSource* hit = m_Hit.Get()) {
        // Rewinds a hit still playing, so quick impacts each start from the clip's beginning.
        hit->Stop();
        hit->Play();
    }
}

void CarAudioBySpeed::Describe(engine::Schema<CarAudioBySpeed>& s) {
    DescribeBase(s);
    s.Field("fullVelocity", &CarAudioBySpeed::fullVelocity);
    s.Field("rig", &CarAudioBySpeed::rig);
}

void CarAudioBySpeed::UpdateMe() {
    const engine::Rigidbody* body = rig.Get();
    speed_ = body ? body->velocity().Magnitude() : MovedSpeed();
    Apply(speed_, fullVelocity);
}

// A traffic car has no body: its path moves its transform, so the distance since the last
// frame over the frame's time is the speed it drives at. A paused frame, and a jump far
// faster than any drive (shown again somewhere else), keep the last speed.
float CarAudioBySpeed::MovedSpeed() {
    const engine::Vector3 here = transform()->position();
    const float dt = engine::Time::deltaTime();
    // The first call has no earlier position to measure from, so it records one and reports
    // standing still.
    if (!hasLast_) {
        hasLast_ = true;
        lastPosition_ = here;
        return 0;
    }
    if (dt > 0) {
        const float moved = engine::Vector3::Distance(here, lastPosition_) / dt;
        // With fullVelocity 30 the limit is 120 m/s, or 2.4 m in a 0.02 s frame. The floor of 1
        // keeps the limit at 4 or more for tiny settings.
        if (moved <= std::max(fullVelocity, 1.0f) * 4) speed_ = moved;
        // Stored even after a rejected jump, so the next frame measures from the new place. A
        // paused frame leaves it alone, and any move made then counts in the next running frame.
        lastPosition_ = here;
    }
    return speed_;
}
