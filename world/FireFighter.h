// The fire fighter: waits at home; sent to a fire, it walks there on the navigation mesh,
// sprays it with its hose (and aims at it) once within reach, walks home when the fire is out
// and waits again.
//
// Its walking goes through FireFighterNav alone, so the navigation-mesh agent is wired in one
// place. Until an agent is given, the fighter has none: it never leaves where it stands (every
// destination is refused as off the mesh), which still lets it put out a fire within reach.
#pragma once

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/kits/ik/AimIK.h"
#include "framework/UpdateFromEx.h"
#include "world/Fire.h"

// What the fighter needs of its navigation-mesh agent.
class FireFighterNav {
public:
    virtual ~FireFighterNav() = default;
    virtual bool isOnNavMesh() const = 0;
    virtual void SetDestination(engine::Vector3 position) = 0;
    virtual float stoppingDistance() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

class FireFighter : public UpdateFromEx {
public:
    static void Describe(engine::Schema<FireFighter>& s);

    enum class State : int { Wait = 0, Attack = 1, Return = 2 };
    static constexpr float kHoseReach = 15;

    engine::Ref<engine::ParticleSystem> water;  // the hose's spray
    engine::Ref<engine::AimIK> aimSolver;       // aims the hose at the fire
    engine::Ref<engine::AudioSource> audioSource;
    State state = State::Wait;
    engine::Ref<Fire> targetFire;
    engine::Vector3 initialPosition;

    // The agent the fighter walks with (owned); null leaves it without one.
    void SetNavigation(std::unique_ptr<FireFighterNav> nav);
    FireFighterNav* navigation() const { return nav_.get(); }

    void StartAttacking(Fire* fire);
    void EndFire();
    // Ignored while the agent is off the navigation mesh (or there is no agent).
    void SetDestination(engine::Vector3 position);

    void Start() override;
    void UpdateMe() override;

private:
    void Hose(bool on);
    std::unique_ptr<FireFighterNav> nav_;
    bool hoseOn_ = false;
};

template <>
struct engine::EnumNames<FireFighter::State> {
    static constexpr std::string_view typeName = "FireFighter.State";
    static constexpr std::array<std::pair<std::string_view, FireFighter::State>, 3> entries{
        {{"Wait", FireFighter::State::Wait},
         {"Attack", FireFighter::State::Attack},
         {"Return", FireFighter::State::Return}}};
};
