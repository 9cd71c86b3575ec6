// The graph behaviours that come with the state graph itself: a distance check that picks a
// link, an agent that walks to a target, an agent that turns to face a target, and a call of
// a registered method (engine/core/Methods.h) on the graph's object as a state begins and
// ends. Targets are flexible transforms: a path from the graph's object, or a parameter.
#pragma once

#include <string>

#include "engine/core/Methods.h"
#include "engine/core/Ref.h"
#include "engine/kits/stategraph/StateGraph.h"

namespace engine {

// A transform target: a graph parameter when `parameter` is set, else `target`.
struct TransformTarget {
    Ref<Transform> target;
    std::string parameter;
    Transform* Get(const StateGraph& graph) const {
        return parameter.empty() ? target.Get() : graph.GetTransform(parameter);
    }
    static void Describe(Schema<TransformTarget>& s);
};

// Every frame: nearer than (or at) `distance` to the target takes `_Near`, else `_Far`.
class DistanceTransition : public GraphBehaviour {
public:
    static void Describe(Schema<DistanceTransition>& s);
    TransformTarget target;
    float distance = 5;
    StateLink _Near, _Far;
    void OnStateUpdate() override;
};

// Walks the agent to the target, following it while it moves; `_Arrived` once it stands within
// `stoppingDistance` of it over the ground.
class AgentMoveToTarget : public AgentBehaviour {
public:
    static void Describe(Schema<AgentMoveToTarget>& s);
    TransformTarget target;
    float speed = 3.5f;
    float stoppingDistance = 1;
    StateLink _Arrived;
    void OnStateBegin() override;
    void OnStateUpdate() override;
    void OnStateEnd() override;

private:
    Vector3 last_;
};

// Turns the graph's object about its up axis toward the target at `angularSpeed` degrees a second.
class AgentLookAtTarget : public AgentBehaviour {
public:
    static void Describe(Schema<AgentLookAtTarget>& s);
    TransformTarget target;
    float angularSpeed = 360;
    void OnStateUpdate() override;
};

// Calls `beginMethod` (with `beginArgument`) when the state begins and `endMethod` when it ends,
// on every component of the graph's object that receives it; an empty name calls nothing.
class CallMethod : public GraphBehaviour {
public:
    static void Describe(Schema<CallMethod>& s);
    std::string beginMethod, endMethod;
    float beginArgument = 0, endArgument = 0;
    void OnStateBegin() override;
    void OnStateEnd() override;
};

void RegisterGraphActions();

}  // namespace engine
