// A state graph: named states, each with behaviours (begin, update every frame while the
// state is current, end) and transitions with conditions, authored as a JSON asset:
//
//   { "startState": "Idle",
//     "parameters": { "speed": 1.5, "angry": false, "target": null },   // number, bool, transform
//     "states": [
//       { "name": "Idle",
//         "behaviours": [ { "type": "AgentModeTransition", "fields": { "_State_Attack": "Chase" } } ],
//         "transitions": [ { "to": "Chase", "after": 2 },
//                          { "to": "Run", "parameter": "angry", "equals": true } ] } ] }
//
// A behaviour moves the graph along one of its links (a link names a state; an empty one is
// unconnected and moves nothing). Moves asked for inside a hook wait until that hook returns;
// the rest of the state's hooks then do not run. Code moves the graph by state name; a
// missing name is printed with "ない" appended and changes nothing. Transitions are checked
// after the current state's updates, in order; every condition of one must hold
// ("after": seconds in the state; "parameter" with "equals", "less" or "greater").
// References in behaviour fields are paths from the graph's object ("." itself, "Body/Gun").
// GraphAgent is the graph's agent component: the navigation agent (and animator) of the
// graph's object, with stop, resume and warp.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"

namespace engine {

class Animator;
class NavMeshAgent;
class StateGraph;
class TypeRegistry;

// A link to a state, by name; empty: unconnected.
struct StateLink {
    std::string state;
    bool connected() const { return !state.empty(); }
};

template <>
struct Codec<StateLink> {
    static bool Read(const Json& j, StateLink& v, ReadContext& ctx);
    static void Write(const StateLink& v, Json& out, const WriteContext&);
};

// A value that is either a constant or a graph parameter ({"parameter": "name"}).
template <class T>
struct Flexible {
    T value{};
    std::string parameter;
    T Get(const StateGraph& graph) const;
};

template <class T>
struct Codec<Flexible<T>> {
    static bool Read(const Json& j, Flexible<T>& v, ReadContext& ctx) {
        if (j.is_object() && j.contains("parameter") && j["parameter"].is_string()) {
            v.parameter = j["parameter"].get<std::string>();
            return true;
        }
        v.parameter.clear();
        return Codec<T>::Read(j, v.value, ctx);
    }
    static void Write(const Flexible<T>& v, Json& out, const WriteContext& w) {
        if (!v.parameter.empty()) {
            out = Json::object({{"parameter", v.parameter}});
            return;
        }
        Codec<T>::Write(v.value, out, w);
    }
};

// A transform output: writes a graph parameter that other behaviours read.
struct TransformSlot {
    std::string parameter;
    void Set(StateGraph& graph, Transform* t) const;
};

template <>
struct Codec<TransformSlot> {
    static bool Read(const Json& j, TransformSlot& v, ReadContext& ctx);
    static void Write(const TransformSlot& v, Json& out, const WriteContext&);
};

class GraphBehaviour {
public:
    virtual ~GraphBehaviour() = default;
    virtual void OnGraphStart() {}  // when the graph's object starts
    virtual void OnStateBegin() {}
    virtual void OnStateUpdate() {}
    virtual void OnStateEnd() {}

    // Moves the graph along `link`; false (and nothing moves) when it is unconnected.
    bool Transition(const StateLink& link);

    StateGraph& graph() const { return *graph_; }
    SceneObject* owner() const;
    Transform* transform() const;
    template <class T>
    T* GetComponent() const {
        return owner() ? owner()->GetComponent<T>() : nullptr;
    }

private:
    friend class StateGraph;
    StateGraph* graph_ = nullptr;
};

class GraphAgent;

// A behaviour that works on the graph object's agent component.
class AgentBehaviour : public GraphBehaviour {
public:
    GraphAgent* agent() const;
};

// Graph behaviour types by name, in the Host's context.
class GraphBehaviours {
public:
    using Factory = std::function<std::unique_ptr<GraphBehaviour>(const Json&, ReadContext&)>;

    // Registering a name again replaces it.
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<GraphBehaviour, T>);
        Add(std::move(name), [](const Json& fields, ReadContext& ctx) -> std::unique_ptr<GraphBehaviour> {
            auto b = std::make_unique<T>();
            if constexpr (Described<T>) {
                if (fields.is_object()) ReadFields(FieldsOf<T>(), b.get(), fields, ctx);
            }
            return b;
        });
    }
    static bool IsRegistered(std::string_view name);
    static std::unique_ptr<GraphBehaviour> Create(std::string_view name, const Json& fields,
                                                  ReadContext& ctx);

private:
    static void Add(std::string name, Factory factory);
};

struct GraphCondition {
    enum class Kind { After, Equals, Less, Greater };
    Kind kind = Kind::After;
    std::string parameter;
    float number = 0;
    bool flag = false;
    bool isBool = false;
};

struct GraphTransition {
    std::string to;
    std::vector<GraphCondition> conditions;
};

struct GraphState {
    std::string name;
    std::vector<std::unique_ptr<GraphBehaviour>> behaviours;
    std::vector<GraphTransition> transitions;
    size_t begun = 0;  // behaviours whose begin ran this visit: only they update and end
};

class StateGraph : public Component {
public:
    static void Describe(Schema<StateGraph>& s);

    std::string graph;                // asset path of the graph JSON ("graphs/Police"); may be empty
    std::vector<std::string> states;  // extra states without behaviours
    std::string startState;           // empty: the graph's, else the first state

    bool HasState(const std::string& name) const;
    // Moves to the named state (entering it again when it is current).
    bool MoveTo(const std::string& name);
    const std::string& currentState() const { return current_; }
    float timeInState() const { return timeInState_; }
    GraphState* FindState(const std::string& name);

    // Parameters (authored in the graph, or set from code).
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    Transform* GetTransform(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    void SetTransform(const std::string& name, Transform* t) { transforms_[name] = Ref<Transform>(t); }

    // Loads the graph from JSON (the asset's text); returns the errors. Called when the
    // component wakes for `graph`; tests may call it directly.
    std::vector<std::string> Load(const Json& graphJson, const std::string& file);

    Event<const std::string&> onStateChanged;  // the state entered

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class GraphBehaviour;
    void Request(const std::string& name);
    void RunPending();
    void Enter(const std::string& name);
    bool Holds(const GraphTransition& t) const;
    template <class F>
    void Hooks(GraphState* state, size_t count, F hook);
    void Begin(GraphState* state);
    void End(GraphState* state);

    std::vector<std::unique_ptr<GraphState>> graphStates_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    std::map<std::string, Ref<Transform>> transforms_;
    std::string current_;
    std::string pending_;
    bool hasPending_ = false;
    int depth_ = 0;  // inside hooks
    float timeInState_ = 0;
    bool loaded_ = false;
};

template <class T>
T Flexible<T>::Get(const StateGraph& graph) const {
    if (parameter.empty()) return value;
    if constexpr (std::is_same_v<T, bool>)
        return graph.GetBool(parameter);
    else
        return static_cast<T>(graph.GetFloat(parameter));
}

class GraphAgent : public Component {
public:
    static void Describe(Schema<GraphAgent>& s);

    Ref<NavMeshAgent> navMeshAgent;  // empty: the one on this object or its children
    Ref<Animator> animator;          // empty: the one on this object or its children

    NavMeshAgent* agent();
    Animator* GetAnimator();
    void Stop();
    void Resume();
    bool Warp(Vector3 position);
};

void RegisterStateGraphComponents(TypeRegistry& registry);

}  // namespace engine
