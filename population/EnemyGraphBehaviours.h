// The enemies' own state-graph behaviours: reacting to damage, the agent's mode and friend
// links, animator switches, approaching, sounds, particles, the deer as a target, and the
// ordered and distance-based attack choosers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/kits/stategraph/GraphActions.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "framework/Enums.h"

namespace engine {
// Forward declarations are enough here because these engine types appear only inside Ref handles;
// a source file that calls into one needs its full header.
class Animator;
class NavMeshAgent;
class ParticleSystem;
}  // namespace engine

class EnemyController;

// The deer's hit box, when the deer's state hub exists.
engine::Transform* DeerTarget();

// Takes `_AttackedState` once `attackedMoveCount` hits have come while the state runs, and
// `_NotAttackedState` after `duration` quiet seconds.
class AgentGetDamage : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<AgentGetDamage>& s);
    // These are the two ways out. With the defaults below, a single hit takes the first, and ten
    // seconds without a hit take the second.
    engine::StateLink _AttackedState, _NotAttackedState;
    engine::Ref<EnemyController> enemyController;  // empty: the one on the graph's object
    float duration = 10;
    float lastAttackedTime = 0;
    int attackedMoveCount = 1;
    // Hits from an earlier visit still count on the next one. With attackedMoveCount at 3, two
    // hits before the state is left mean that one more is enough later.
    int attackedCount = 0;  // never reset
    bool isBoss = false;

    void Attacked();
    void OnStateBegin() override;
    void OnStateUpdate() override;
    void OnStateEnd() override;

private:
    // Belongs together with subscribed_: a token means something only to the controller that gave
    // it out, so set and clear the two as a pair.
    int token_ = 0;
    // Held apart from enemyController, which may be empty or reassigned while the state runs.
    engine::Ref<EnemyController> subscribed_;
};

// Works at state entry alone. It has no per-frame override, so the slot is not written again until
// the state is entered once more. Unlike OutputTargetTransform it has no target field to fill in.
class OutputVorrelTransform : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<OutputVorrelTransform>& s);
    engine::TransformSlot outputSlot;
    void OnStateBegin() override;
};

// The same one-time hand-over at entry, but with the transform taken from its own `target` field.
class OutputTargetTransform : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<OutputTargetTransform>& s);
    engine::Ref<engine::Transform> target;
    engine::TransformSlot outputSlot;
    void OnStateBegin() override;
};

class ActivateOtherObject : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<ActivateOtherObject>& s);
    engine::Ref<engine::SceneObject> _Target;
    // Two separate values, so leaving the state need not undo what entering did; equal values make
    // the change outlast the visit.
    engine::Flexible<bool> _BeginActive, _EndActive;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

class AgentAction : public engine::AgentBehaviour {
public:
    static void Describe(engine::Schema<AgentAction>& s);
    std::string triggerName;
    bool applyRootMotion = false;
    // A field of its own, so that the value wanted for this state and the one kept beside it do
    // not overwrite each other between begin and end.
    bool applyRootMotion_Original = false;
    engine::Ref<engine::Animator> animator;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

class AgentAngularSpeed : public engine::AgentBehaviour {
public:
    static void Describe(engine::Schema<AgentAngularSpeed>& s);
    float speed = 120;
    float baseOffset = -0.2f;  // no body offset in our agent: kept as data
    void OnStateBegin() override;
};

// Overrides the update as well as the begin, so the animator can keep up with the agent while the
// state lasts.
class AgentAnimation : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<AgentAnimation>& s);
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    void OnStateBegin() override;
    void OnStateUpdate() override;
};

class AgentAnimatorSetBool : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<AgentAnimatorSetBool>& s);
    engine::Ref<engine::Animator> animator;
    std::string paramaterName;
    // The value for the bool. The state has both a begin and an end hook because a bool parameter
    // keeps its value until it is set again.
    bool enable = true;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

// Has no end hook: an animator consumes a trigger when a transition uses it, unlike the bool
// above, which stays set.
class AgentAnimatorSetTrigger : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<AgentAnimatorSetTrigger>& s);
    engine::Ref<engine::Animator> animator;
    std::string paramaterName;
    void OnStateBegin() override;
};

// Walks straight ahead.
class AgentApproach : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<AgentApproach>& s);
    float speed = 1;
    // The only hook, so the walk lasts exactly as long as the state is updated and nothing is
    // carried over to the next visit.
    void OnStateUpdate() override;
};

class AgentAttack : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<AgentAttack>& s);
    engine::Ref<engine::Animator> animator;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

// Chooses between its two links at entry only. A change in friendship while the state runs is not
// noticed here until the next entry.
class AgentFriendTransition : public engine::AgentBehaviour {
public:
    static void Describe(engine::Schema<AgentFriendTransition>& s);
    engine::StateLink _State_Friend, _State_Enemy;
    void OnStateBegin() override;
};

class AgentModeChange : public engine::AgentBehaviour {
public:
    static void Describe(engine::Schema<AgentModeChange>& s);
    AgentMode newMode = AgentMode::Idle;
    void OnStateBegin() override;
};

// One link per mode it can leave to, again chosen once at entry; a later mode change needs a new
// visit to be seen.
class AgentModeTransition : public engine::AgentBehaviour {
public:
    static void Describe(engine::Schema<AgentModeTransition>& s);
    engine::StateLink _State_Idle, _State_Escape, _State_Attack, _State_Follow, _State_Greet, _State_Dance;
    void OnStateBegin() override;
};

class AgentRootMotion : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<AgentRootMotion>& s);
    engine::Ref<engine::Animator> animator;
    // With both defaults false, root motion is off during the state and stays off after it.
    bool BeginActive = false, EndActive = false;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

class StateParticle : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<StateParticle>& s);
    engine::Ref<engine::ParticleSystem> particle;
    // The defaults tie the particles to the visit: on at entry, off at exit.
    bool BeginActive = true, EndActive = false;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

// Takes its links in turn, one per visit; the index survives visits.
class OrderTransition : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<OrderTransition>& s);
    std::vector<engine::StateLink> States;
    // Lives in the behaviour rather than in a local of OnStateBegin, which is what lets the order
    // continue: with three links, the first three visits take 0, 1 and 2.
    int currentIndex = 0;
    void OnStateBegin() override;
};

class PlaySoundState : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<PlaySoundState>& s);
    // By default the clip sounds on entry and leaving is silent.
    bool _BeginActive = true, _EndActive = false;
    std::string audioClip;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

// Missile far away, missile or spawn at middle range, explosion or missile near.
class SheepMuscleTransition : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<SheepMuscleTransition>& s);
    engine::StateLink _MissileState, _SpawnState, _ExplosionState;
    engine::TransformTarget _Target;
    // Keep distance_Spawn below distance_Missle, or the middle range vanishes. With 20 and 8, a
    // target at 25 gets the missile, one at 12 the missile or a spawn, and one at 5 the explosion
    // or the missile.
    float distance_Missle = 20, distance_Spawn = 8;
    void OnStateBegin() override;
};

// The distance check aimed at the deer.
class DeerDistanceTransition : public engine::DistanceTransition {
public:
    static void Describe(engine::Schema<DeerDistanceTransition>& s);
    // Only the start hook differs from the base, so the comparison and its links are still those
    // of DistanceTransition. DeerTarget gives a transform only when the deer's state hub exists.
    void OnGraphStart() override;
};

// The agent's look-at aimed at the deer.
class AgentLookAtDeer : public engine::AgentLookAtTarget {
public:
    static void Describe(engine::Schema<AgentLookAtDeer>& s);
    void OnGraphStart() override;
};

void RegisterEnemyGraphBehaviours();
