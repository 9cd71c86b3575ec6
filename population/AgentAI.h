// The agent driver of the walkers that the animation moves: AgentAIController keeps a
// navigation agent (which moves nothing itself) with its body, asks it the way to a target
// and feeds the animator's locomotion a speed and a turn angle, the turn read off
// AgentDesCheck, a child that faces the way the agent wants to go. At a way point it stops
// and takes the point's next target. AgentAnimationController feeds "MoveSpeed" from the
// agent's speed to the animator of enemies whose agent does move them.
#pragma once

#include <optional>

#include "engine/anim/LocomotionDriver.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Animator;
class IWayPoint;
class NavMeshAgent;
class Transform;
class WayPoint;
}  // namespace engine

class AgentDesCheck;

class AgentAIController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<AgentAIController>& s);

    bool isFlyingOffMesh = false;  // while set only the agent's position follows the body
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::WayPoint> isWayPoint;
    engine::IWayPoint* NextWayPoint = nullptr;  // the target's way-point side, or none
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Vector3 TargetLastPosition;
    engine::Vector3 targetPosition;
    float stoppingDistance = 0.6f;
    float RemainingDistance = 0;
    engine::Ref<AgentDesCheck> _adc;
    float moveSpeed = 1;
    float angleAdjustment = 1;

    // Found among the children on first use.
    engine::NavMeshAgent* Agent();
    float StoppingDistance() const { return stoppingDistance; }
    void SetStoppingDistance(float value);

    void SetTarget(engine::Transform* t);
    void SetNextTarget();
    void StartAgent();
    virtual void UpdateTargetTransform();

    const engine::LocomotionDriver* locomotion() const { return locomotion_ ? &*locomotion_ : nullptr; }

    void Start() override;
    void UpdateMe() override;

private:
    std::optional<engine::LocomotionDriver> locomotion_;
    bool agentLooked_ = false;
};

// Faces the agent's desired velocity (when it has one).
class AgentDesCheck : public UpdateFromEx {
public:
    static void Describe(engine::Schema<AgentDesCheck>& s);
    engine::Ref<engine::NavMeshAgent> agent;
    void UpdateMe() override;
};

// Animator float "MoveSpeed" = squared agent speed × AnimWalkRatio, every frame.
class AgentAnimationController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<AgentAnimationController>& s);
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    float AnimWalkRatio = 1;
    void Start() override;
    void UpdateMe() override;
};

// A marker without fields or behaviour.
class AgentAnimCheckTransition : public engine::Component {};

void RegisterAgentAIComponents();
