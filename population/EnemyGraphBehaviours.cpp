/*
 * Supplies the behaviours that enemy state graphs are built from: waiting for damage, finding the
 * deer, driving animators, particles and sounds, and choosing the next state. The graph drives
 * them through OnGraphStart, OnStateBegin, OnStateUpdate and OnStateEnd; what a state switches on
 * at its begin is usually switched back or set anew at its end, through the same stored reference.
 * Targets travel between behaviours in graph slots, and modes are read from and written to the
 * EnemyAgentController. RegisterEnemyGraphBehaviours ties each type to the name it is registered
 * under.
 */
#include "population/EnemyGraphBehaviours.h"

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/time/Time.h"
#include "engine/time/Timer.h"
#include "player/DHitbox.h"
#include "player/VorrelManager.h"
#include "population/BossHPManager.h"
#include "population/EnemyAgentController.h"
#include "population/EnemyController.h"

using engine::Animator;
using engine::Transform;

// Prefers the transform of the hit box script and falls back to DHitboxPoint, which may be empty.
// The result can therefore be null even when the deer exists, and callers have to check it.
engine::Transform* DeerTarget() {
    VorrelManager* deer = VorrelManager::Instance();
    if (!deer) return nullptr;
    if (deer->DHitboxScript) return deer->DHitboxScript->transform();
    return deer->DHitboxPoint.Get();
}

namespace {

// Searches below the owner only while the slot is empty, so an animator set in the data wins and a
// found one is kept. The OnStateEnd methods test the slot itself instead of searching, and so act
// only on an animator that is already known.
Animator* AnimatorOf(engine::GraphBehaviour& b, engine::Ref<Animator>& slot) {
    if (!slot && b.owner()) slot = b.owner()->GetComponentInChildren<Animator>(true);
    return slot.Get();
}

// Null both when there is no agent and when the agent is of another type, so callers need just one
// check.
EnemyAgentController* ModeAgent(engine::AgentBehaviour& b) {
    return dynamic_cast<EnemyAgentController*>(b.agent());
}

}  // namespace

// ---------------------------------------------------------------- damage

void AgentGetDamage::Describe(engine::Schema<AgentGetDamage>& s) {
    s.Field("_AttackedState", &AgentGetDamage::_AttackedState);
    s.Field("_NotAttackedState", &AgentGetDamage::_NotAttackedState);
    s.Field("enemyController", &AgentGetDamage::enemyController);
    s.Field("duration", &AgentGetDamage::duration);
    s.Field("attackedMoveCount", &AgentGetDamage::attackedMoveCount);
    s.Field("isBoss", &AgentGetDamage::isBoss);
}

// Listens to the enemy's Attacked event only while the state is active. Nothing here resets
// attackedCount, so hits add up over several visits to the state.
void AgentGetDamage::OnStateBegin() {
    if (!enemyController) enemyController = GetComponent<EnemyController>();
    if (enemyController) {
        // Remembers which controller the token belongs to, so that OnStateEnd unsubscribes from
        // that one even if enemyController has been changed meanwhile.
        subscribed_ = enemyController;
        token_ = enemyController->Attacked.Subscribe([this] { Attacked(); });
    }
    // The wait is counted from entry, also when no controller was found, so the state can still
    // time out.
    lastAttackedTime = static_cast<float>(engine::Time::time());
}

// Leaves once `duration` has passed without a hit that counted: entered at 10 with a duration of
// 3, it moves on at the first update at 13 or later. With the link unconnected it waits for a hit
// however long that takes.
void AgentGetDamage::OnStateUpdate() {
    if (_NotAttackedState.connected() && engine::Time::time() - lastAttackedTime >= duration)
        Transition(_NotAttackedState);
}

// Hits below attackedMoveCount are only counted and do not extend the wait. With a limit of 3, the
// first two hits leave the state as it is, the third takes the attacked link, and so does every
// later one, since the count stays at or above the limit.
void AgentGetDamage::Attacked() {
    ++attackedCount;
    if (attackedCount >= attackedMoveCount) {
        lastAttackedTime = static_cast<float>(engine::Time::time());
        Transition(_AttackedState);
    } else if (isBoss) {
        // The callback captures nothing, so it can still run after this state or its enemy is
        // gone.
        engine::Timer::After(2, [] { BossHPManager::HideHealthBar(); });
    }
}

// The subscribed lambda holds `this`, so it must be removed here or hits would go on calling
// Attacked outside the state. Clearing the reference and the token makes a second call do nothing.
void AgentGetDamage::OnStateEnd() {
    if (subscribed_ && token_) subscribed_->Attacked.Unsubscribe(token_);
    subscribed_.Reset();
    token_ = 0;
}

// ---------------------------------------------------------------- targets

void OutputVorrelTransform::Describe(engine::Schema<OutputVorrelTransform>& s) {
    s.Field("outputSlot", &OutputVorrelTransform::outputSlot);
}

// The slot is written either way: with no deer it gets the enemy's own transform, so later readers
// do not go on with a target left from an earlier visit.
void OutputVorrelTransform::OnStateBegin() {
    if (Transform* deer = VorrelManager::Instance() ? DeerTarget() : nullptr) {
        outputSlot.Set(graph(), deer);
        return;
    }
    engine::Log::Print("ターゲットないよ", owner());
    outputSlot.Set(graph(), transform());
}

void OutputTargetTransform::Describe(engine::Schema<OutputTargetTransform>& s) {
    s.Field("target", &OutputTargetTransform::target);
    s.Field("outputSlot", &OutputTargetTransform::outputSlot);
}

// Passes the target on as it is; unlike OutputVorrelTransform it has no fallback when the target
// is empty.
void OutputTargetTransform::OnStateBegin() {
    outputSlot.Set(graph(), target.Get());
}

void DeerDistanceTransition::Describe(engine::Schema<DeerDistanceTransition>& s) {
    s.Inherit<engine::DistanceTransition>();
}

// The deer is looked up once, when the graph starts, and not again on later visits to the state.
// Without a deer the target set in the data stays.
void DeerDistanceTransition::OnGraphStart() {
    if (Transform* deer = DeerTarget()) target.target = engine::Ref<Transform>(deer);
}

void AgentLookAtDeer::Describe(engine::Schema<AgentLookAtDeer>& s) {
    s.Inherit<engine::AgentLookAtTarget>();
}

// Same one-time lookup as in DeerDistanceTransition: the deer replaces the target from the data
// only if it exists at graph start.
void AgentLookAtDeer::OnGraphStart() {
    if (Transform* deer = DeerTarget()) target.target = engine::Ref<Transform>(deer);
}

// ---------------------------------------------------------------- objects, animator, agent

void ActivateOtherObject::Describe(engine::Schema<ActivateOtherObject>& s) {
    s.Field("_Target", &ActivateOtherObject::_Target);
    s.Field("_BeginActive", &ActivateOtherObject::_BeginActive);
    s.Field("_EndActive", &ActivateOtherObject::_EndActive);
}

// Both flags are fetched from the graph at the moment they are used, so a graph value changed
// during the state decides what OnStateEnd does.
void ActivateOtherObject::OnStateBegin() {
    if (_Target) _Target->SetActive(_BeginActive.Get(graph()));
}

void ActivateOtherObject::OnStateEnd() {
    if (_Target) _Target->SetActive(_EndActive.Get(graph()));
}

void AgentAction::Describe(engine::Schema<AgentAction>& s) {
    s.Field("triggerName", &AgentAction::triggerName);
    s.Field("applyRootMotion", &AgentAction::applyRootMotion);
    s.Field("animator", &AgentAction::animator);
}

void AgentAction::OnStateBegin() {
    engine::GraphAgent* a = agent();
    // With an agent present, its animator replaces the one from the data; the data's is used only
    // when there is no agent.
    if (a) animator = engine::Ref<Animator>(a->GetAnimator());
    if (!animator) return;
    animator->SetTrigger(triggerName);
    // The old setting has to be read before the next line overwrites it, because OnStateEnd puts
    // it back.
    applyRootMotion_Original = animator->applyRootMotion();
    animator->SetApplyRootMotion(applyRootMotion);
}

void AgentAction::OnStateEnd() {
    if (animator) animator->SetApplyRootMotion(applyRootMotion_Original);
}

void AgentAngularSpeed::Describe(engine::Schema<AgentAngularSpeed>& s) {
    s.Field("speed", &AgentAngularSpeed::speed);
    s.Field("baseOffset", &AgentAngularSpeed::baseOffset);
}

void AgentAngularSpeed::OnStateBegin() {
    engine::GraphAgent* a = agent();
    // Without a graph agent, or without a nav mesh agent behind it, nothing is changed.
    if (engine::NavMeshAgent* nav = a ? a->agent() : nullptr) nav->angularSpeed = speed;
}

void AgentAnimation::Describe(engine::Schema<AgentAnimation>& s) {
    s.Field("agent", &AgentAnimation::agent);
    s.Field("animator", &AgentAnimation::animator);
}

void AgentAnimation::OnStateBegin() {
    if (!agent && owner())
        agent =
            engine::Ref<engine::NavMeshAgent>(owner()->GetComponentInChildren<engine::NavMeshAgent>(true));
    // Called only to fill the slot; OnStateUpdate reads the slot and does no searching of its own
    // each frame.
    AnimatorOf(*this, animator);
}

void AgentAnimation::OnStateUpdate() {
    // The parameter gets the squared speed, which saves a square root: moving at 3 gives 9.
    // Thresholds in the animator have to be squared as well.
    if (agent && animator) animator->SetFloat("MoveSpeed", agent->velocity().SqrMagnitude());
}

void AgentAnimatorSetBool::Describe(engine::Schema<AgentAnimatorSetBool>& s) {
    s.Field("animator", &AgentAnimatorSetBool::animator);
    s.Field("paramaterName", &AgentAnimatorSetBool::paramaterName);
    s.Field("enable", &AgentAnimatorSetBool::enable);
}

void AgentAnimatorSetBool::OnStateBegin() {
    if (Animator* a = AnimatorOf(*this, animator)) a->SetBool(paramaterName, enable);
}

// Sets the opposite of `enable`, not the value from before the state: a parameter that was already
// true on entry with `enable` true is false afterwards.
void AgentAnimatorSetBool::OnStateEnd() {
    if (animator) animator->SetBool(paramaterName, !enable);
}

void AgentAnimatorSetTrigger::Describe(engine::Schema<AgentAnimatorSetTrigger>& s) {
    s.Field("animator", &AgentAnimatorSetTrigger::animator);
    s.Field("paramaterName", &AgentAnimatorSetTrigger::paramaterName);
}

void AgentAnimatorSetTrigger::OnStateBegin() {
    if (Animator* a = AnimatorOf(*this, animator)) a->SetTrigger(paramaterName);
}

void AgentApproach::Describe(engine::Schema<AgentApproach>& s) {
    s.Field("speed", &AgentApproach::speed);
}

// Moves straight along the object's own forward, towards no particular target, by setting the
// position directly. Scaling by the frame time keeps the pace independent of the frame rate: speed
// 3 and a frame of 0.02 give a step of 0.06.
void AgentApproach::OnStateUpdate() {
    if (Transform* t = transform())
        t->SetPosition(t->position() + t->forward() * (speed * engine::Time::deltaTime()));
}

void AgentAttack::Describe(engine::Schema<AgentAttack>& s) {
    s.Field("animator", &AgentAttack::animator);
}

void AgentAttack::OnStateBegin() {
    if (Animator* a = AnimatorOf(*this, animator)) {
        a->SetApplyRootMotion(true);
        a->SetBool("isAttacking", true);
    }
}

// Root motion is switched off outright and not restored as in AgentAction, so an animator that had
// it on before the attack leaves with it off.
void AgentAttack::OnStateEnd() {
    if (animator) {
        animator->SetApplyRootMotion(false);
        animator->SetBool("isAttacking", false);
    }
}

void AgentRootMotion::Describe(engine::Schema<AgentRootMotion>& s) {
    s.Field("animator", &AgentRootMotion::animator);
    s.Field("BeginActive", &AgentRootMotion::BeginActive);
    s.Field("EndActive", &AgentRootMotion::EndActive);
}

// Begin and end values both come from the data; the animator's earlier setting is not remembered.
void AgentRootMotion::OnStateBegin() {
    if (Animator* a = AnimatorOf(*this, animator)) a->SetApplyRootMotion(BeginActive);
}

void AgentRootMotion::OnStateEnd() {
    if (animator) animator->SetApplyRootMotion(EndActive);
}

void StateParticle::Describe(engine::Schema<StateParticle>& s) {
    s.Field("particle", &StateParticle::particle);
    s.Field("BeginActive", &StateParticle::BeginActive);
    s.Field("EndActive", &StateParticle::EndActive);
}

// A false flag stops the particle; it does not mean "leave as it is". Begin false and end true
// thus keeps it stopped during the state and starts it on leaving.
void StateParticle::OnStateBegin() {
    if (!particle) return;
    if (BeginActive)
        particle->Play();
    else
        particle->Stop();
}

void StateParticle::OnStateEnd() {
    if (!particle) return;
    if (EndActive)
        particle->Play();
    else
        particle->Stop();
}

void PlaySoundState::Describe(engine::Schema<PlaySoundState>& s) {
    s.Field("_BeginActive", &PlaySoundState::_BeginActive);
    s.Field("_EndActive", &PlaySoundState::_EndActive);
    s.Field("audioClip", &PlaySoundState::audioClip);
}

// Here a false flag just plays nothing, unlike in StateParticle, and an empty clip name keeps the
// state silent. Each flag asks for its own one-shot, so with both set the clip is played on entry
// and again on leaving.
void PlaySoundState::OnStateBegin() {
    if (_BeginActive && !audioClip.empty())
        SoundManager::PlaySound_OneShot(engine::AudioClip::Load(audioClip));
}

void PlaySoundState::OnStateEnd() {
    if (_EndActive && !audioClip.empty()) SoundManager::PlaySound_OneShot(engine::AudioClip::Load(audioClip));
}

// ---------------------------------------------------------------- modes

void AgentFriendTransition::Describe(engine::Schema<AgentFriendTransition>& s) {
    s.Field("_State_Friend", &AgentFriendTransition::_State_Friend);
    s.Field("_State_Enemy", &AgentFriendTransition::_State_Enemy);
}

// Takes one of the two links on every entry; an agent that is not an EnemyAgentController goes the
// enemy way.
void AgentFriendTransition::OnStateBegin() {
    EnemyAgentController* a = ModeAgent(*this);
    Transition(a && a->IsFriend() ? _State_Friend : _State_Enemy);
}

void AgentModeChange::Describe(engine::Schema<AgentModeChange>& s) {
    s.Field("newMode", &AgentModeChange::newMode);
}

void AgentModeChange::OnStateBegin() {
    if (EnemyAgentController* a = ModeAgent(*this)) a->SetAgentMode(newMode);
}

void AgentModeTransition::Describe(engine::Schema<AgentModeTransition>& s) {
    s.Field("_State_Idle", &AgentModeTransition::_State_Idle);
    s.Field("_State_Escape", &AgentModeTransition::_State_Escape);
    s.Field("_State_Attack", &AgentModeTransition::_State_Attack);
    s.Field("_State_Follow", &AgentModeTransition::_State_Follow);
    s.Field("_State_Greet", &AgentModeTransition::_State_Greet);
    s.Field("_State_Dance", &AgentModeTransition::_State_Dance);
}

// Sends the graph on to the link of the agent's current mode, read once on entry, so a mode
// changed later has no effect until the state is entered again. Without a mode agent, or with a
// mode that has no case, no transition is made; a new mode needs a link, a field in Describe and a
// case.
void AgentModeTransition::OnStateBegin() {
    EnemyAgentController* a = ModeAgent(*this);
    if (!a) return;
    switch (a->GetAgentMode()) {
        case AgentMode::Idle:
            Transition(_State_Idle);
            break;
        case AgentMode::Escape:
            Transition(_State_Escape);
            break;
        case AgentMode::Attack:
            Transition(_State_Attack);
            break;
        case AgentMode::Follow:
            Transition(_State_Follow);
            break;
        case AgentMode::Greet:
            Transition(_State_Greet);
            break;
        case AgentMode::Dance:
            Transition(_State_Dance);
            break;
    }
}

// ---------------------------------------------------------------- choosers

void OrderTransition::Describe(engine::Schema<OrderTransition>& s) {
    s.Field("States", &OrderTransition::States);
    s.Field("currentIndex", &OrderTransition::currentIndex);
}

void OrderTransition::OnStateBegin() {
    // An empty list is a set-up gap: stay, rather than divide by zero.
    if (States.empty()) return;
    // currentIndex can come from the data, so one outside the list is brought back to 0 before it
    // is used as an index.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(States.size())) currentIndex = 0;
    const engine::StateLink link = States[static_cast<size_t>(currentIndex)];
    // The index moves on before the transition, so the next visit takes the next link. With three
    // states and index 2, this visit uses the third link and the index becomes (2 + 1) % 3 = 0.
    currentIndex = (currentIndex + 1) % static_cast<int>(States.size());
    Transition(link);
}

void SheepMuscleTransition::Describe(engine::Schema<SheepMuscleTransition>& s) {
    s.Field("_MissileState", &SheepMuscleTransition::_MissileState);
    s.Field("_SpawnState", &SheepMuscleTransition::_SpawnState);
    s.Field("_ExplosionState", &SheepMuscleTransition::_ExplosionState);
    s.Field("_Target", &SheepMuscleTransition::_Target);
    s.Field("distance_Missle", &SheepMuscleTransition::distance_Missle);
    s.Field("distance_Spawn", &SheepMuscleTransition::distance_Spawn);
}

// Chooses by distance, with a random pick in the two nearer bands. With distance_Missle 20 and
// distance_Spawn 10, a distance of 25 always gives the missile, 15 the missile or the spawn, and 8
// the explosion or the missile. The comparisons are strict, so exactly 20 falls in the middle
// band. If distance_Missle is not above distance_Spawn, the middle band is empty and the spawn
// state is never chosen. Without a target or an own transform the state stays.
void SheepMuscleTransition::OnStateBegin() {
    Transform* t = _Target.Get(graph());
    if (!t || !transform()) return;
    const float d = engine::Vector3::Distance(transform()->position(), t->position());
    const int r = engine::Random::Range(0, 2);
    if (d > distance_Missle)
        Transition(_MissileState);
    else if (d > distance_Spawn)
        Transition(r == 1 ? _MissileState : _SpawnState);
    else
        Transition(r == 0 ? _ExplosionState : _MissileState);
}

// Ties each behaviour to a name, which here equals its class name. The string is separate from the
// class, so renaming one does not rename the other, and a new behaviour needs its own line here.
void RegisterEnemyGraphBehaviours() {
    using engine::GraphBehaviours;
    GraphBehaviours::Register<AgentGetDamage>("AgentGetDamage");
    GraphBehaviours::Register<OutputVorrelTransform>("OutputVorrelTransform");
    GraphBehaviours::Register<OutputTargetTransform>("OutputTargetTransform");
    GraphBehaviours::Register<ActivateOtherObject>("ActivateOtherObject");
    GraphBehaviours::Register<AgentAction>("AgentAction");
    GraphBehaviours::Register<AgentAngularSpeed>("AgentAngularSpeed");
    GraphBehaviours::Register<AgentAnimation>("AgentAnimation");
    GraphBehaviours::Register<AgentAnimatorSetBool>("AgentAnimatorSetBool");
    GraphBehaviours::Register<AgentAnimatorSetTrigger>("AgentAnimatorSetTrigger");
    GraphBehaviours::Register<AgentApproach>("AgentApproach");
    GraphBehaviours::Register<AgentAttack>("AgentAttack");
    GraphBehaviours::Register<AgentFriendTransition>("AgentFriendTransition");
    GraphBehaviours::Register<AgentModeChange>("AgentModeChange");
    GraphBehaviours::Register<AgentModeTransition>("AgentModeTransition");
    GraphBehaviours::Register<AgentRootMotion>("AgentRootMotion");
    GraphBehaviours::Register<StateParticle>("StateParticle");
    GraphBehaviours::Register<OrderTransition>("OrderTransition");
    GraphBehaviours::Register<PlaySoundState>("PlaySoundState");
    GraphBehaviours::Register<SheepMuscleTransition>("SheepMuscleTransition");
    GraphBehaviours::Register<DeerDistanceTransition>("DeerDistanceTransition");
    GraphBehaviours::Register<AgentLookAtDeer>("AgentLookAtDeer");
}
