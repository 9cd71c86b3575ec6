// Car engine sound: up to four looping clips (low and high revs, each accelerating and
// decelerating) whose pitches follow the revs and whose volumes cross-fade by revs and
// throttle. CarAudio2 sits on drivable cars and takes its speed from the driving kit's car,
// picks the normal or the Future-era clips and plays a hit on hard impacts; CarAudioBySpeed
// takes a rigid body's speed and its own clips, or, with no body set (a traffic car moved along
// its path), how fast its own object moved since the last frame.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class AudioSource;
class CarController;
class Rigidbody;
}  // namespace engine

// What the engine loops do at one speed: pitch and volume per loop.
struct EngineBlend {
    float revs = 0, accel = 0;
    float lowPitch = 0, highPitch = 0;  // high: also the Simple style's one loop
    float lowAccelVolume = 0, lowDecelVolume = 0, highAccelVolume = 0, highDecelVolume = 0;
};

class CarAudioBase : public UpdateFromEx {
public:
    enum class EngineAudioOptions : int { Simple = 0, FourChannel = 1 };

    float Revs = 0;
    float Accel = 0;
    float test = 1;
    EngineAudioOptions engineSoundStyle = EngineAudioOptions::FourChannel;
    engine::AudioClipPtr lowAccelClip, lowDecelClip, highAccelClip, highDecelClip, hitClip;
    std::string lowAccelClipPath, lowDecelClipPath, highAccelClipPath, highDecelClipPath, hitClipPath;
    float pitchMultiplier = 1;
    float lowPitchMin = 1;
    float lowPitchMax = 6;
    float highPitchMultiplier = 0.25f;
    float maxRolloffDistance = 500;
    float dopplerLevel = 1;
    bool useDoppler = true;
    engine::Ref<engine::AudioSource> m_LowAccel, m_LowDecel, m_HighAccel, m_HighDecel, m_Hit;
    bool m_StartedSound = false;

    static float ULerp(float from, float to, float value) { return to * value + (1 - value) * from; }
    EngineBlend Blend(float speed, float fullSpeed) const;

    void StartSound();
    void StopSound();
    engine::AudioSource* SetUpEngineAudioSource(const engine::AudioClipPtr& clip);

    void Start() override;

protected:
    template <class S>
    static void DescribeBase(S& s);
    virtual void PickClips();
    void Apply(float speed, float fullSpeed);
};

class CarAudio2 : public CarAudioBase {
public:
    static void Describe(engine::Schema<CarAudio2>& s);
    static constexpr float kHitImpulseSqr = 8000;

    engine::Ref<engine::CarController> carController;

    void UpdateMe() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    void PickClips() override;
};

class CarAudioBySpeed : public CarAudioBase {
public:
    static void Describe(engine::Schema<CarAudioBySpeed>& s);

    float fullVelocity = 30;
    engine::Ref<engine::Rigidbody> rig;

    float speed() const { return speed_; }  // what the sound followed this frame, m/s
    void UpdateMe() override;

private:
    float MovedSpeed();

    float speed_ = 0;
    engine::Vector3 lastPosition_;
    bool hasLast_ = false;
};
