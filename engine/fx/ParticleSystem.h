// ParticleSystem: points that are born, move and die, drawn as camera-facing quads.
//
// Playing emits `rateOverTime` particles a second (while emission is on) and a burst of
// `burstCount` at the start of each play (on its first step when it plays on awake, so an
// object placed right after it is made bursts where it was put); a looping system plays until stopped,
// another stops emitting after `duration`. Particles live `startLifetime` seconds, leave the emitter at
// `startSpeed` along its forward axis inside a cone of `coneAngle` degrees, from a sphere of
// `shapeRadius`, fall with gravity times `gravityModifier`, and fade from `startColor` to
// `endColor` while their size follows `sizeOverLifetime` (times `startSize`).
//
// In Local space positions and velocities are relative to the object (particles follow it);
// in World space they are world values and stay where they were born. Get/SetParticles read
// and write the live particles in that space. With `collision` on, each particle's step is a
// ray against `collidesWith`; a hit calls `onCollision` and either kills the particle or
// bounces it. The buffer is sized once to `maxParticles`: a running system allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Schema.h"
#include "engine/fx/AnimationCurve.h"
#include "engine/render/QuadSources.h"

namespace engine {

enum class ParticleSimulationSpace { Local = 0, World = 1 };

template <>
struct EnumNames<ParticleSimulationSpace> {
    static constexpr std::string_view typeName = "ParticleSimulationSpace";
    static constexpr std::array<std::pair<std::string_view, ParticleSimulationSpace>, 2> entries{
        {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}}};
};

// What the object does once the system has stopped and its last particle has died.
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };

template <>
struct EnumNames<ParticleStopAction> {
    static constexpr std::string_view typeName = "ParticleStopAction";
    static constexpr std::array<std::pair<std::string_view, ParticleStopAction>, 3> entries{
        {{"None", ParticleStopAction::None},
         {"Disable", ParticleStopAction::Disable},
         {"Destroy", ParticleStopAction::Destroy}}};
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float remainingLifetime = 0;
    float startLifetime = 1;
    float size = 1;  // start size of this particle
};

struct ParticleCollisionEvent {
    Vector3 intersection;  // world space
    Vector3 normal;
    Vector3 velocity;  // the particle's, before the hit, in the system's space
    Collider* collider = nullptr;
    SceneObject* gameObject = nullptr;
};

class ParticleSystem : public Component, public QuadSource {
public:
    static void Describe(Schema<ParticleSystem>& s);

    bool playOnAwake = true;
    bool looping = true;
    float duration = 1;
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.3f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0;
    int maxParticles = 100;
    bool emission = true;
    float rateOverTime = 10;
    int burstCount = 0;
    float shapeRadius = 0;
    float coneAngle = 25;  // degrees from the forward axis
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    AnimationCurve sizeOverLifetime = AnimationCurve::Constant(1);
    bool collision = false;
    uint32_t collidesWith = 0xFFFFFFFFu;
    bool killOnCollision = true;
    float bounce = 0.5f;
    ParticleStopAction stopAction = ParticleStopAction::None;
    // Called for every particle hit while `collision` is on (set from code, not copied).
    std::function<void(ParticleSystem&, const ParticleCollisionEvent&)> onCollision;

    void Play();
    // Stops emitting; with `clear` the live particles go too.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, whether playing or not (up to the maximum).
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emission; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    void SetEmissionEnabled(bool on) { emission = on; }
    // Copies up to `size` live particles into `out`; returns how many.
    int GetParticles(Particle* out, int size) const;
    // Replaces the live particles by the first `count` of `in` (at most the maximum).
    void SetParticles(const Particle* in, int count);
    // Advances the system by `dt` seconds (the frame's Update calls it with the frame time).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void AppendQuads(const QuadView& view, std::vector<LineVertex>& out) const override;

private:
    void EmitOne();
    float NextRandom();  // [0, 1)
    Vector3 ToWorld(Vector3 p) const;
    Vector3 ToSimulation(Vector3 worldPoint) const;
    Vector3 WorldGravity() const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool burstPending_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    uint32_t random_ = 0x9E3779B9u;
    int32_t quadSlot_ = -1;
};

}  // namespace engine
