/*
 * Supplies four ready-made behaviours that a state graph creates by name and drives through begin,
 * update and end hooks. Those with a target look it up again on every update, so a changed graph
 * parameter takes effect at once, and they do nothing while it is missing. Results leave through
 * links handed to Transition, through the navigation agent, through the object's rotation or
 * through dispatched methods.
 */
#include "engine/kits/stategraph/GraphActions.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
constexpr float kArrivalSlack = 0.25f;
}  // namespace

void TransformTarget::Describe(Schema<TransformTarget>& s) {
    s.Field("target", &TransformTarget::target);
    s.Field("parameter", &TransformTarget::parameter);
}

void DistanceTransition::Describe(Schema<DistanceTransition>& s) {
    s.Field("target", &DistanceTransition::target);
    s.Field("distance", &DistanceTransition::distance);
    s.Field("_Near", &DistanceTransition::_Near);
    s.Field("_Far", &DistanceTransition::_Far);
}

void DistanceTransition::OnStateUpdate() {
    Transform* t = target.Get(graph());
    if (!t || !transform()) return;
    const float d = Vector3::Distance(transform()->position(), t->position());
    // Asks for a move on every update, where an unconnected link moves nothing: with distance 5
    // and only _Near linked, the state waits until the gap, height included, is 5 or less.
    Transition(d <= distance ? _Near : _Far);
}

void AgentMoveToTarget::Describe(Schema<AgentMoveToTarget>& s) {
    s.Field("target", &AgentMoveToTarget::target);
    s.Field("speed", &AgentMoveToTarget::speed);
    s.Field("stoppingDistance", &AgentMoveToTarget::stoppingDistance);
    s.Field("_Arrived", &AgentMoveToTarget::_Arrived);
}

void AgentMoveToTarget::OnStateBegin() {
    GraphAgent* g = agent();
    NavMeshAgent* a = g ? g->agent() : nullptr;
    Transform* t = target.Get(graph());
    if (!a || !t) return;
    a->speed = speed;
    a->stoppingDistance = stoppingDistance;
    a->ApplyParameters();
    // OnStateUpdate measures the target's drift from this point, so it must match the destination
    // just sent.
    last_ = t->position();
    a->SetDestination(last_);
    a->Resume();
}

void AgentMoveToTarget::OnStateUpdate() {
    GraphAgent* g = agent();
    NavMeshAgent* a = g ? g->agent() : nullptr;
    Transform* t = target.Get(graph());
    if (!a || !t) return;
    const Vector3 p = t->position();
    // Squared, so 0.1 units. Drift adds up against the last destination sent: at 0.03 a frame the
    // fourth frame, at 0.12, sends a new one.
    if ((p - last_).SqrMagnitude() > 0.01f) {
        last_ = p;
        a->SetDestination(p);
    }
    // Measured over the ground: the target's point may sit above the agent's feet, and the
    // agent itself halts at the stopping distance, so a little slack lets it count as there.
    Vector3 d = p - transform()->position();
    d.y = 0;
    if (d.Magnitude() <= stoppingDistance + kArrivalSlack) Transition(_Arrived);
}

void AgentMoveToTarget::OnStateEnd() {
    GraphAgent* g = agent();
    if (NavMeshAgent* a = g ? g->agent() : nullptr) a->ResetPath();
}

void AgentLookAtTarget::Describe(Schema<AgentLookAtTarget>& s) {
    s.Field("target", &AgentLookAtTarget::target);
    s.Field("angularSpeed", &AgentLookAtTarget::angularSpeed);
}

void AgentLookAtTarget::OnStateUpdate() {
    Transform* t = target.Get(graph());
    Transform* self = transform();
    if (!t || !self) return;
    Vector3 d = t->position() - self->position();
    d.y = 0;
    // With height removed, a target straight above or below leaves no direction to normalise.
    if (d.SqrMagnitude() < 1e-6f) return;
    const Quaternion want = Quaternion::LookRotation(d.Normalized());
    const Quaternion now = self->rotation();
    const float angle = Quaternion::Angle(now, want);
    const float step = angularSpeed * Time::deltaTime();
    // Snapping to want when one step covers the angle keeps the Slerp fraction below 1 and avoids
    // dividing by zero. At 360 degrees a second and 0.02 seconds the step is 7.2, so 90 degrees
    // off turns by 0.08 of the way.
    self->SetRotation(angle <= step || angle < 1e-3f ? want : Quaternion::Slerp(now, want, step / angle));
}

void CallMethod::Describe(Schema<CallMethod>& s) {
    s.Field("beginMethod", &CallMethod::beginMethod);
    s.Field("beginArgument", &CallMethod::beginArgument);
    s.Field("endMethod", &CallMethod::endMethod);
    s.Field("endArgument", &CallMethod::endArgument);
}

void CallMethod::OnStateBegin() {
    if (!beginMethod.empty() && owner())
        Methods::Dispatch(*owner(), beginMethod, MethodArg::Of(beginArgument));
}

void CallMethod::OnStateEnd() {
    if (!endMethod.empty() && owner()) Methods::Dispatch(*owner(), endMethod, MethodArg::Of(endArgument));
}

void RegisterGraphActions() {
    GraphBehaviours::Register<DistanceTransition>("DistanceTransition");
    GraphBehaviours::Register<AgentMoveToTarget>("AgentMoveToTarget");
    GraphBehaviours::Register<AgentLookAtTarget>("AgentLookAtTarget");
    GraphBehaviours::Register<CallMethod>("CallMethod");
}

}  // namespace engine
