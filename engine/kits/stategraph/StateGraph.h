// A state graph in its smallest form: named states, the current one, and moves by name from
// code. Behaviours that run inside states listen to onStateChanged. GraphAgent is the graph's
// agent component: the navigation agent (and animator) of the graph's object, with stop,
// resume and warp.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator;
class NavMeshAgent;
class TypeRegistry;
template <class T>
class Schema;

class StateGraph : public Component {
public:
    static void Describe(Schema<StateGraph>& s);

    std::vector<std::string> states;
    std::string startState;  // empty: the first state

    bool HasState(const std::string& name) const;
    // Moves to the named state (entering it again when it is current); a missing name is
    // printed with "ない" appended and changes nothing.
    bool MoveTo(const std::string& name);
    const std::string& currentState() const { return current_; }

    Event<const std::string&> onStateChanged;  // the state entered

    void Start() override;

private:
    std::string current_;
};

class GraphAgent : public Component {
public:
    static void Describe(Schema<GraphAgent>& s);

    Ref<NavMeshAgent> navMeshAgent;  // empty: the one on this object or its children
    Ref<Animator> animator;

    NavMeshAgent* agent();
    void Stop();
    void Resume();
    bool Warp(Vector3 position);
};

void RegisterStateGraphComponents(TypeRegistry& registry);

}  // namespace engine
