/*
 * Runs a state machine built from JSON: Awake loads the states, Start enters a first one unless
 * code already moved the graph, and Update runs the current state's behaviours before testing its
 * transitions. Every move goes through Request, which records the name in pending_ and, when
 * depth_ is zero, lets RunPending call Enter to end the old state and begin the new one. The graph
 * owns its behaviours, and each holds a plain pointer back to it. Parameters live in three maps,
 * one per type, that behaviours and conditions read by name.
 */
#include "engine/kits/stategraph/StateGraph.h"

#include "engine/kits/stategraph/GraphActions.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/data/Schema.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// A chain of moves longer than this in one go is a loop in the authored graph.
constexpr int kMaxMovesAtOnce = 32;

struct BehaviourTable {
    std::map<std::string, GraphBehaviours::Factory, std::less<>> byName;
};

BehaviourTable& Table() {
    return Context::Current().GetInherited<BehaviourTable>();
}

// Walks up one parent per leading ".." and hands what is left to Find: "../Body/Gun" looks for
// Body/Gun under the parent, and "../.." ends at the grandparent. Climbing past the root gives
// null, and so does a path that Find cannot match.
SceneObject* ResolveFrom(SceneObject* self, const std::string& path) {
    if (!self) return nullptr;
    if (path.empty() || path == ".") return self;
    Transform* t = self->transform();
    std::string_view rest = path;
    while (rest.starts_with("../") || rest == "..") {
        t = t ? t->parent() : nullptr;
        rest.remove_prefix(rest.size() >= 3 ? 3 : 2);
    }
    if (!t) return nullptr;
    if (rest.empty()) return t->owner();
    Transform* found = t->Find(rest);
    return found ? found->owner() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- data

bool Codec<StateLink>::Read(const Json& j, StateLink& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.state.clear();
        return true;
    }
    if (!j.is_string()) return ctx.Error("expected a state name"), false;
    v.state = j.get<std::string>();
    return true;
}

void Codec<StateLink>::Write(const StateLink& v, Json& out, const WriteContext&) {
    out = v.state.empty() ? Json(nullptr) : Json(v.state);
}

bool Codec<TransformSlot>::Read(const Json& j, TransformSlot& v, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Error("expected a parameter name"), false;
    v.parameter = j.get<std::string>();
    return true;
}

void Codec<TransformSlot>::Write(const TransformSlot& v, Json& out, const WriteContext&) {
    out = v.parameter;
}

void TransformSlot::Set(StateGraph& graph, Transform* t) const {
    if (!parameter.empty()) graph.SetTransform(parameter, t);
}

bool GraphBehaviours::IsRegistered(std::string_view name) {
    return Table().byName.count(name) > 0;
}

std::unique_ptr<GraphBehaviour> GraphBehaviours::Create(std::string_view name, const Json& fields,
                                                        ReadContext& ctx) {
    auto& table = Table().byName;
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second(fields, ctx);
}

void GraphBehaviours::Add(std::string name, Factory factory) {
    Table().byName[std::move(name)] = std::move(factory);
}

// ---------------------------------------------------------------- behaviours

bool GraphBehaviour::Transition(const StateLink& link) {
    // True means the move was asked for. Inside a hook it has not happened yet, and the rest of
    // that hook still runs in the old state.
    if (!link.connected() || !graph_) return false;
    graph_->Request(link.state);
    return true;
}

SceneObject* GraphBehaviour::owner() const {
    return graph_ ? graph_->owner() : nullptr;
}

Transform* GraphBehaviour::transform() const {
    return graph_ ? graph_->transform() : nullptr;
}

GraphAgent* AgentBehaviour::agent() const {
    return GetComponent<GraphAgent>();
}

// ---------------------------------------------------------------- graph

void StateGraph::Describe(Schema<StateGraph>& s) {
    s.Field("graph", &StateGraph::graph);
    s.Field("states", &StateGraph::states);
    s.Field("startState", &StateGraph::startState);
}

// Gives null for a name that stands only in the states list, which HasState still accepts; Begin,
// End and Hooks therefore take null. Among duplicate names the first wins.
GraphState* StateGraph::FindState(const std::string& name) {
    for (auto& st : graphStates_)
        if (st->name == name) return st.get();
    return nullptr;
}

bool StateGraph::HasState(const std::string& name) const {
    if (std::find(states.begin(), states.end(), name) != states.end()) return true;
    return std::any_of(graphStates_.begin(), graphStates_.end(),
                       [&](const auto& s) { return s->name == name; });
}

// A parameter that was not set reads as 0, so a condition such as less than 5 holds for it.
float StateGraph::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.f : it->second;
}

bool StateGraph::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

Transform* StateGraph::GetTransform(const std::string& name) const {
    auto it = transforms_.find(name);
    return it == transforms_.end() ? nullptr : it->second.Get();
}

// Reads parameters first, then states, and goes on after a bad entry: the entry is skipped and its
// error collected, so a graph with mistakes still loads in part. A root that is not an object
// stops it before loaded_ is set.
std::vector<std::string> StateGraph::Load(const Json& j, const std::string& file) {
    std::vector<std::string> errors;
    ReadContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    ctx.self = owner();
    ctx.resolve = [](const std::string& path, SceneObject* from, int) { return ResolveFrom(from, path); };
    if (!j.is_object()) {
        ctx.Error("a state graph is an object");
        return errors;
    }
    loaded_ = true;
    if (startState.empty() && j.contains("startState") && j["startState"].is_string())
        startState = j["startState"].get<std::string>();
    if (j.contains("parameters") && j["parameters"].is_object())
        for (const auto& [name, v] : j["parameters"].items()) {
            // The JSON type picks the map, and the maps are not linked: a parameter written as
            // true is found by GetBool, while GetFloat gives 0 for it.
            if (v.is_boolean())
                bools_[name] = v.get<bool>();
            else if (v.is_number())
                floats_[name] = v.get<float>();
            else if (v.is_null() || v.is_string()) {
                SceneObject* o = v.is_string() ? ResolveFrom(owner(), v.get<std::string>()) : nullptr;
                transforms_[name] = Ref<Transform>(o ? o->transform() : nullptr);
            } else {
                ctx.where = "parameters/" + name;
                ctx.Error("a parameter is a number, a bool, or a transform path or null");
            }
        }
    if (!j.contains("states") || !j["states"].is_array()) return errors;
    for (const Json& sj : j["states"]) {
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string()) {
            ctx.Error("a state needs a name");
            continue;
        }
        auto state = std::make_unique<GraphState>();
        state->name = sj["name"].get<std::string>();
        if (sj.contains("behaviours") && sj["behaviours"].is_array())
            for (const Json& bj : sj["behaviours"]) {
                ctx.where = state->name;
                const std::string type = bj.is_object() && bj.contains("type") && bj["type"].is_string()
                                             ? bj["type"].get<std::string>()
                                             : std::string();
                static const Json kNoFields = Json::object();
                const Json& fields = bj.is_object() && bj.contains("fields") ? bj["fields"] : kNoFields;
                ctx.where = state->name + "/" + type;
                auto b = GraphBehaviours::Create(type, fields, ctx);
                if (!b) {
                    ctx.Error("unknown graph behaviour \"" + type + "\"");
                    continue;
                }
                // graph() dereferences this pointer unchecked, so it must be set before a hook can
                // run.
                b->graph_ = this;
                state->behaviours.push_back(std::move(b));
            }
        if (sj.contains("transitions") && sj["transitions"].is_array())
            for (const Json& tj : sj["transitions"]) {
                ctx.where = state->name + "/transitions";
                if (!tj.is_object() || !tj.contains("to") || !tj["to"].is_string()) {
                    ctx.Error("a transition needs \"to\"");
                    continue;
                }
                GraphTransition t;
                t.to = tj["to"].get<std::string>();
                if (tj.contains("after") && tj["after"].is_number())
                    t.conditions.push_back(
                        {GraphCondition::Kind::After, {}, tj["after"].get<float>(), false, false});
                if (tj.contains("parameter") && tj["parameter"].is_string()) {
                    GraphCondition c;
                    c.parameter = tj["parameter"].get<std::string>();
                    if (tj.contains("equals") && tj["equals"].is_boolean()) {
                        c.kind = GraphCondition::Kind::Equals;
                        c.isBool = true;
                        c.flag = tj["equals"].get<bool>();
                    } else if (tj.contains("equals") && tj["equals"].is_number()) {
                        c.kind = GraphCondition::Kind::Equals;
                        c.number = tj["equals"].get<float>();
                    } else if (tj.contains("less") && tj["less"].is_number()) {
                        c.kind = GraphCondition::Kind::Less;
                        c.number = tj["less"].get<float>();
                    } else if (tj.contains("greater") && tj["greater"].is_number()) {
                        c.kind = GraphCondition::Kind::Greater;
                        c.number = tj["greater"].get<float>();
                    } else {
                        ctx.Error("a parameter condition needs \"equals\", \"less\" or \"greater\"");
                        // Drops the whole transition. Kept without its condition it would hold too
                        // easily, since an empty condition list always holds.
                        continue;
                    }
                    t.conditions.push_back(c);
                }
                state->transitions.push_back(std::move(t));
            }
        graphStates_.push_back(std::move(state));
    }
    return errors;
}

void StateGraph::Awake() {
    if (loaded_ || graph.empty()) return;
    const std::string file = graph + ".json";
    std::string why;
    const Json* j = Resources::LoadJson(file, &why);
    if (!j) {
        Log::Error(file + ": cannot load state graph: " + (why.empty() ? std::string("no such file") : why),
                   owner());
        return;
    }
    Load(*j, file);
}

template <class F>
void StateGraph::Hooks(GraphState* state, size_t count, F hook) {
    if (!state) return;
    // A raised depth_ makes Request wait, so the state is not ended in the middle of this loop.
    ++depth_;
    for (size_t i = 0; i < count && i < state->behaviours.size(); ++i) {
        hook(*state->behaviours[i]);
        if (hasPending_) break;  // the state is being left
    }
    --depth_;
}

void StateGraph::Begin(GraphState* state) {
    if (!state) return;
    state->begun = 0;
    ++depth_;
    for (auto& b : state->behaviours) {
        // Counted before the call, so a behaviour that asks for a move in its own OnStateBegin
        // still gets its OnStateEnd. If the second of three does so, begun stays 2 and the third
        // gets neither update nor end.
        ++state->begun;
        b->OnStateBegin();
        if (hasPending_) break;
    }
    --depth_;
}

void StateGraph::End(GraphState* state) {
    if (!state) return;
    const size_t n = state->begun;
    // Cleared before the hooks run, so ending the same state again from inside one of them calls
    // no hook twice. Unlike Begin, the loop does not stop at a pending move: each behaviour that
    // began must end.
    state->begun = 0;
    ++depth_;
    for (size_t i = 0; i < n && i < state->behaviours.size(); ++i) state->behaviours[i]->OnStateEnd();
    --depth_;
}

// Only one request is kept: a second one made before the first has run replaces it. One that has
// to wait is picked up by Update or by the loop in RunPending, or dropped after start and end
// hooks.
void StateGraph::Request(const std::string& name) {
    pending_ = name;
    hasPending_ = true;
    if (depth_ == 0) RunPending();
}

void StateGraph::RunPending() {
    for (int moves = 0; hasPending_; ++moves) {
        // Begin hooks can ask for the next move, so two states that send each other on at once
        // would spin forever. The 33rd move in a row is dropped and the graph rests where the 32nd
        // left it.
        if (moves >= kMaxMovesAtOnce) {
            Log::Warning("state graph loops without rest at \"" + pending_ + "\"", owner());
            hasPending_ = false;
            break;
        }
        std::string next = std::move(pending_);
        // Cleared before Enter, so an unknown name, on which Enter returns early, is not tried
        // again.
        hasPending_ = false;
        Enter(next);
    }
}

// Ends the old state while current_ still names it, then switches name and clock, tells listeners
// and begins the new one. Entering the current state again does all of this too, so its behaviours
// end and begin afresh.
void StateGraph::Enter(const std::string& name) {
    if (!HasState(name)) {
        Log::Print(name + "ない", owner());
        return;
    }
    if (!current_.empty()) End(FindState(current_));
    hasPending_ = false;  // a move asked for while ending is dropped: this one wins
    current_ = name;
    timeInState_ = 0;
    onStateChanged(current_);
    Begin(FindState(current_));
}

bool StateGraph::MoveTo(const std::string& name) {
    // Checked here so the caller learns of a bad name at once; links and transitions go straight
    // to Request and are checked in Enter.
    if (!HasState(name)) {
        Log::Print(name + "ない", owner());
        return false;
    }
    Request(name);
    return true;
}

void StateGraph::Start() {
    // Start hooks are run across the loaded states, not just the one about to be entered; moves
    // they ask for are dropped below.
    for (auto& st : graphStates_)
        Hooks(st.get(), st->behaviours.size(), [](GraphBehaviour& b) { b.OnGraphStart(); });
    hasPending_ = false;
    if (!current_.empty()) return;  // already moved by code
    std::string first = startState;
    if (first.empty())
        first = !graphStates_.empty() ? graphStates_.front()->name : !states.empty() ? states.front() : "";
    if (!first.empty()) MoveTo(first);
}

// Conditions can only refuse, so a transition with none holds at once. At the bounds, after 2
// holds from exactly 2 seconds, while less 5 and greater 5 both refuse 5.
bool StateGraph::Holds(const GraphTransition& t) const {
    for (const GraphCondition& c : t.conditions) switch (c.kind) {
            case GraphCondition::Kind::After:
                if (timeInState_ < c.number) return false;
                break;
            case GraphCondition::Kind::Equals:
                // Floats are compared exactly, so this suits values set as such, not sums that
                // build up in small steps.
                if (c.isBool ? GetBool(c.parameter) != c.flag : GetFloat(c.parameter) != c.number)
                    return false;
                break;
            case GraphCondition::Kind::Less:
                if (!(GetFloat(c.parameter) < c.number)) return false;
                break;
            case GraphCondition::Kind::Greater:
                if (!(GetFloat(c.parameter) > c.number)) return false;
                break;
        }
    return true;
}

void StateGraph::Update() {
    if (current_.empty()) return;
    timeInState_ += Time::deltaTime();
    GraphState* state = FindState(current_);
    if (!state) return;
    Hooks(state, state->begun, [](GraphBehaviour& b) { b.OnStateUpdate(); });
    if (hasPending_) return RunPending();
    for (const GraphTransition& t : state->transitions)
        if (Holds(t)) {
            // Depth is zero here, so the new state begins within this call and gets its first
            // update on the next one.
            Request(t.to);
            return;
        }
}

void StateGraph::OnDestroy() {
    // The current state's end hooks let behaviours drop what they subscribed to.
    if (!current_.empty()) End(FindState(current_));
    // Drops a move asked for by the end hooks; with current_ empty as well, a later Update does
    // nothing.
    hasPending_ = false;
    current_.clear();
}

// ---------------------------------------------------------------- agent

void GraphAgent::Describe(Schema<GraphAgent>& s) {
    s.Field("navMeshAgent", &GraphAgent::navMeshAgent);
    s.Field("animator", &GraphAgent::animator);
}

NavMeshAgent* GraphAgent::agent() {
    // Searched for only while the reference is empty and then kept, so an agent assigned
    // beforehand is used as it is.
    if (!navMeshAgent && owner()) navMeshAgent = owner()->GetComponentInChildren<NavMeshAgent>(true);
    return navMeshAgent.Get();
}

Animator* GraphAgent::GetAnimator() {
    if (!animator && owner()) animator = owner()->GetComponentInChildren<Animator>(true);
    return animator.Get();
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
    RegisterGraphActions();
}

}  // namespace engine
