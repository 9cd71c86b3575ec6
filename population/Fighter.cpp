/*
 * Turns animation events and animator states into attack colliders switched on and off. A clip's
 * event reaches OnHitEventStart, which enables the colliders its mask selects, and OnHitEventEnd
 * disables them all; isHitColliderON is the latch between the two. The state behaviours call the
 * same closing method, so a window also ends when the animator moves on without the clip's closing
 * event. The last function registers the names under which the engine finds these types and
 * events.
 */
#include "population/Fighter.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "player/HitCollider.h"

void Fighter::Describe(engine::Schema<Fighter>& s) {
    UpdateFromEx::Describe(s);
    s.Field("isHitColliderON", &Fighter::isHitColliderON);
    s.Field("hitColliders", &Fighter::hitColliders);
}

void Fighter::Awake() {
    UpdateOrder(4);
}

void Fighter::Start() {
    Collect();
    // The flag is true until here, so opening events that come before Start are ignored.
    isHitColliderON = false;
}

void Fighter::Collect() {
    hitColliders.clear();
    for (HitCollider* h : owner()->GetComponentsInChildren<HitCollider>(true)) hitColliders.emplace_back(h);
}

void Fighter::OnHitEventStart(int hitEvtValue) {
    // The first mask holds for the whole window: a second event with other bits adds no colliders
    // until OnHitEventEnd has run.
    if (isHitColliderON) return;
    isHitColliderON = true;
    if (hitColliders.empty()) Collect();
    // One shared bit is enough: a mask of 5 (bits 1 and 4) enables colliders whose hitType holds 1
    // or 4 and leaves those with only 2 alone.
    for (auto& h : hitColliders)
        if (h && (static_cast<int>(h->hitType) & hitEvtValue) != 0) h->Enable();
}

void Fighter::OnHitEventEnd() {
    if (!isHitColliderON) return;
    isHitColliderON = false;
    if (hitColliders.empty()) Collect();
    // The opening mask is not kept, so every collider is switched off whichever of them were live.
    for (auto& h : hitColliders)
        if (h) h->Disable();
}

void GraphStateChanger::Describe(engine::Schema<GraphStateChanger>& s) {
    s.Field("StateName", &GraphStateChanger::StateName);
}

void GraphStateChanger::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    auto* graph = animator.owner()->GetComponent<engine::StateGraph>();
    // A graph without a state of this name stays where it is.
    if (graph && graph->HasState(StateName)) graph->MoveTo(StateName);
}

void AttackFinishedState::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (!fighter) fighter = animator.owner()->GetComponent<Fighter>();
    // Does nothing if the clip's own event has already closed the window.
    if (fighter) fighter->OnHitEventEnd();
}

void AttackStateMachineBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                              int) {
    if (Fighter* f = animator.owner()->GetComponent<Fighter>()) f->OnHitEventEnd();
}

void AgentStopBehavior::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (auto* a = animator.owner()->GetComponent<engine::GraphAgent>()) a->Stop();
}

void AgentStopBehavior::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (auto* a = animator.owner()->GetComponent<engine::GraphAgent>()) a->Resume();
}

void RegisterFighterComponents() {
    engine::ComponentRegistry::Register<Fighter>("Fighter");
    engine::AnimationEvents::Register<Fighter>("OnHitEventStart", &Fighter::OnHitEventStart);
    engine::AnimationEvents::Register<Fighter>("OnHitEventEnd", &Fighter::OnHitEventEnd);
    engine::StateBehaviours::Register<GraphStateChanger>("GraphStateChanger");
    engine::StateBehaviours::Register<AttackFinishedState>("AttackFinishedState");
    engine::StateBehaviours::Register<AttackStateMachineBehaviour>("AttackStateMachineBehaviour");
    engine::StateBehaviours::Register<AgentStopBehavior>("AgentStopBehavior");
}
