/*
 * Steers an animated body along a navigation path while the agent only plans. A normal update
 * hands the body's position to the agent, renews the destination if the target moved, then
 * compares the remaining distance with stoppingDistance: farther away it drives the locomotion,
 * otherwise it idles and asks the way point for the next target. The turn is the local yaw of the
 * AgentDesCheck object, which turns itself toward the agent's desired velocity. StartAgent has to
 * run first, since it creates the locomotion driver and takes position and rotation away from the
 * agent.
 */
#include "population/AgentAI.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/kits/locomotion/WayPoint.h"
#include "engine/nav/NavMeshAgent.h"

namespace {

constexpr float kTargetMoved = 0.001f;

// Degrees into [-180, 180].
float SignedAngle(float degrees) {
    // fmod keeps the sign and stays within one turn, so a single correction is enough: 350 becomes
    // -10 and -270 becomes 90.
    float a = std::fmod(degrees, 360.f);
    if (a > 180.f) a -= 360.f;
    if (a < -180.f) a += 360.f;
    return a;
}

// The enemies' animators sit on their body child, so a component looks at its own object
// first and then below it.
template <class T>
T* OwnOrChild(const engine::Component& c) {
    return c.owner() ? c.owner()->GetComponentInChildren<T>() : nullptr;
}

}  // namespace

void AgentAIController::Describe(engine::Schema<AgentAIController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("isFlyingOffMesh", &AgentAIController::isFlyingOffMesh);
    s.Field("target", &AgentAIController::target);
    s.Field("agent", &AgentAIController::agent);
    s.Field("stoppingDistance", &AgentAIController::stoppingDistance);
    s.Field("moveSpeed", &AgentAIController::moveSpeed);
    s.Field("angleAdjustment", &AgentAIController::angleAdjustment);
}

engine::NavMeshAgent* AgentAIController::Agent() {
    // The flag limits the search to one try, even when it finds nothing; an agent set in the data
    // skips it.
    if (!agent && !agentLooked_) {
        agentLooked_ = true;
        agent = OwnOrChild<engine::NavMeshAgent>(*this);
    }
    return agent.Get();
}

void AgentAIController::SetStoppingDistance(float value) {
    stoppingDistance = value;
    if (engine::NavMeshAgent* a = Agent()) a->stoppingDistance = value;
}

void AgentAIController::Start() {
    StartAgent();
}

void AgentAIController::StartAgent() {
    _adc = OwnOrChild<AgentDesCheck>(*this);
    locomotion_.emplace(OwnOrChild<engine::Animator>(*this));
    if (engine::NavMeshAgent* a = Agent()) {
        // The animation moves the body; the agent only finds the way.
        a->autoTraverseOffMeshLink = false;
        a->updateRotation = false;
        a->updatePosition = false;
        a->stoppingDistance = stoppingDistance;
    }
    SetTarget(target.Get());
}

void AgentAIController::SetTarget(engine::Transform* t) {
    // A null target is ignored, so a way point that gives no successor leaves the current target
    // in place.
    if (!t) return;
    target = t;
    targetPosition = t->position();
    isWayPoint = t->owner() ? t->owner()->GetComponent<engine::WayPoint>() : nullptr;
    // A raw pointer to the way point that isWayPoint refers to, so the two must be set together.
    NextWayPoint = isWayPoint.Get();
    if (NextWayPoint) SetStoppingDistance(NextWayPoint->StoppingDistance());
    engine::NavMeshAgent* a = Agent();
    if (a && a->isOnNavMesh()) {
        a->SetEnabled(true);
        a->SetDestination(targetPosition);
        a->Resume();
    }
}

void AgentAIController::SetNextTarget() {
    // The way point is asked through its Ref, so a destroyed one answers nothing.
    if (isWayPoint && NextWayPoint) SetTarget(NextWayPoint->NextTarget());
}

void AgentAIController::UpdateTargetTransform() {
    engine::NavMeshAgent* a = Agent();
    if (!a || !a->isOnNavMesh() || !target) return;
    targetPosition = target->position();
    a->SetDestination(targetPosition);
    // Arriving stops the agent, so a target that moves away afterwards has to set it going again.
    if (a->isStopped()) a->Resume();
}

void AgentAIController::UpdateMe() {
    engine::NavMeshAgent* a = Agent();
    if (!a) return;
    // With updatePosition off, the agent's own position would part from the body unless it is put
    // back here.
    a->SetNextPosition(transform()->position());
    if (isFlyingOffMesh) return;
    if (engine::Transform* t = target.Get()) {
        if (engine::Vector3::Distance(t->position(), TargetLastPosition) > kTargetMoved)
            UpdateTargetTransform();
        TargetLastPosition = t->position();
    }
    RemainingDistance = a->remainingDistance();
    if (RemainingDistance > stoppingDistance) {
        // A yaw of 350 becomes -10, and with an angleAdjustment of 5 the driver gets -2; without
        // the signed form it would get 70.
        const float angle = _adc ? SignedAngle(_adc->transform()->localEulerAngles().y) : 0.f;
        if (locomotion_) locomotion_->Do(moveSpeed, angle / angleAdjustment);
    } else {
        targetPosition = engine::Vector3::Zero();
        if (locomotion_) locomotion_->Do(0, 0);
        // Stop comes before SetNextTarget, because SetTarget resumes the agent for the next leg.
        a->Stop();
        SetNextTarget();
    }
}

void AgentDesCheck::Describe(engine::Schema<AgentDesCheck>& s) {
    UpdateFromEx::Describe(s);
    s.Field("agent", &AgentDesCheck::agent);
}

void AgentDesCheck::UpdateMe() {
    engine::NavMeshAgent* a = agent.Get();
    if (!a) return;
    const engine::Vector3 v = a->desiredVelocity().Normalized();
    // A zero velocity has no direction, so the last facing is kept.
    if (v.SqrMagnitude() > 0) transform()->SetForward(v);
}

void AgentAnimationController::Describe(engine::Schema<AgentAnimationController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("agent", &AgentAnimationController::agent);
    s.Field("animator", &AgentAnimationController::animator);
    s.Field("AnimWalkRatio", &AgentAnimationController::AnimWalkRatio);
}

void AgentAnimationController::Start() {
    // The reference from the data is replaced only when the search finds something.
    if (auto* a = OwnOrChild<engine::NavMeshAgent>(*this)) agent = a;
    if (auto* a = OwnOrChild<engine::Animator>(*this)) animator = a;
}

void AgentAnimationController::UpdateMe() {
    engine::NavMeshAgent* a = agent.Get();
    engine::Animator* anim = animator.Get();
    // At speed 3 with a ratio of 0.5 the animator gets 9 * 0.5 = 4.5.
    if (a && anim) anim->SetFloat("MoveSpeed", a->velocity().SqrMagnitude() * AnimWalkRatio);
}

void RegisterAgentAIComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<AgentAIController>("AgentAIController");
    ComponentRegistry::Register<AgentDesCheck>("AgentDesCheck");
    ComponentRegistry::Register<AgentAnimationController>("AgentAnimationController");
    ComponentRegistry::Register<AgentAnimCheckTransition>("AgentAnimCheckTransition");
}
