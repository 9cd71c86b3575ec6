#include "engine/kits/stategraph/StateGraph.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

void StateGraph::Describe(Schema<StateGraph>& s) {
    s.Field("states", &StateGraph::states);
    s.Field("startState", &StateGraph::startState);
}

bool StateGraph::HasState(const std::string& name) const {
    return std::find(states.begin(), states.end(), name) != states.end();
}

bool StateGraph::MoveTo(const std::string& name) {
    if (!HasState(name)) {
        Log::Print(name + "ない", owner());
        return false;
    }
    current_ = name;
    onStateChanged(current_);
    return true;
}

void StateGraph::Start() {
    if (!current_.empty()) return;  // already moved by code
    const std::string& first = !startState.empty() ? startState : states.empty() ? current_ : states.front();
    if (!first.empty()) MoveTo(first);
}

void GraphAgent::Describe(Schema<GraphAgent>& s) {
    s.Field("navMeshAgent", &GraphAgent::navMeshAgent);
    s.Field("animator", &GraphAgent::animator);
}

NavMeshAgent* GraphAgent::agent() {
    if (!navMeshAgent && owner()) navMeshAgent = owner()->GetComponentInChildren<NavMeshAgent>(true);
    return navMeshAgent.Get();
}

void GraphAgent::Stop() {
    if (NavMeshAgent* a = agent()) a->Stop();
}

void GraphAgent::Resume() {
    if (NavMeshAgent* a = agent()) a->Resume();
}

bool GraphAgent::Warp(Vector3 position) {
    NavMeshAgent* a = agent();
    return a && a->Warp(position);
}

void RegisterStateGraphComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<StateGraph>(registry, "StateGraph");
    ComponentRegistry::Register<GraphAgent>(registry, "GraphAgent");
}

}  // namespace engine
