// Small effect components: a pooled effect that goes back to its pool when its particles are
// done, the residents' fixed pool of hit sparks, effects spawned or played from animation
// events, and a key-toggled looping effect.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "framework/UpdateFromEx.h"

class DestroyOnParticlesDone : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DestroyOnParticlesDone>& s);
    std::string templateName;  // the pool it goes back to
    std::vector<engine::Ref<engine::ParticleSystem>> systems;

    // Collects the systems of the object and its children (inactive too) and stops them looping.
    void Initialize(const std::string& poolName);
    void UpdateMe() override;

private:
    bool initialized_ = false;
};

class HitEffectManager : public UpdateFromEx {
public:
    static void Describe(engine::Schema<HitEffectManager>& s);
    static inline engine::Ref<HitEffectManager> instance;
    static inline float minCollisionImpulse = 100;

    std::string particleTemplate;  // the spark
    float particleLength = 0.2f;
    bool noEffect = false;
    int objectPoolLength = 5;
    std::vector<engine::Ref<engine::ParticleSystem>> pool;

    static void PlayEffect(engine::Vector3 point);
    void Awake() override;
};

class AnimationEventEffects : public engine::Component {
public:
    struct EffectInfo {
        std::string Effect;  // template
        engine::Ref<engine::Transform> StartPositionRotation;
        float DestroyAfter = 10;
        bool UseLocalPosition = true;
        static void Describe(engine::Schema<EffectInfo>& s);
    };
    static void Describe(engine::Schema<AnimationEventEffects>& s);
    std::vector<EffectInfo> Effects;
    void InstantiateEffect(int effectNumber);
};

class AnimationEventEffectsOpt : public engine::Component {
public:
    struct EffectInfo {
        engine::Ref<engine::ParticleSystem> Effect;
        engine::Ref<engine::AudioSource> Audio;
        static void Describe(engine::Schema<EffectInfo>& s);
    };
    static void Describe(engine::Schema<AnimationEventEffectsOpt>& s);
    std::vector<EffectInfo> Effects;
    void PlayEffect(int effectNumber);
};

class EffectButtonLoop : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EffectButtonLoop>& s);
    std::string button;  // key name
    engine::Ref<engine::Toggle> myToggle;
    engine::Ref<engine::ParticleSystem> ps;

    void Start() override;
    void UpdateMe() override;
    void offOnButton();
};
