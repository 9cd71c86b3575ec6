// A police officer at a post. Told to attack a suspect it walks after it with its siren
// sound playing, fires its guns while the suspect is within 10 units, and after 60 seconds
// walks back to the post and waits again. PolicePostTrigger is the post's trigger volume:
// the deer entering it sets the officer on the deer.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class AimIK;
class AudioSource;
class NavMeshAgent;
class Transform;
}  // namespace engine

class GunFire;

class Police : public UpdateFromEx {
public:
    enum class State { Wait = 0, Attack = 1, Return = 2 };
    static constexpr float kFireRange = 10;
    static constexpr float kAttackSeconds = 60;

    static void Describe(engine::Schema<Police>& s);

    std::vector<engine::Ref<::GunFire>> guns;
    engine::Ref<engine::AimIK> aimSolver;  // may be empty
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<engine::AudioSource> audioSource;
    State state = State::Wait;
    float attackEndTime = 0;
    engine::Ref<engine::Transform> suspect;
    engine::Vector3 initialPosition;

    bool Waiting() const { return state == State::Wait; }
    void StartAttacking(engine::Transform* target);
    void GunFire(bool isFire);
    void SetDestination(engine::Vector3 position);

    void Start() override;
    void UpdateMe() override;
};

class PolicePostTrigger : public engine::Component {
public:
    static void Describe(engine::Schema<PolicePostTrigger>& s);
    engine::Ref<Police> police;
    void OnTriggerEnter(engine::Collider& other) override;
};

void RegisterPoliceComponents();
