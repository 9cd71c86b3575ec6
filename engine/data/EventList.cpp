/*
 * Checks authored calls once and runs them later. ResolveCalls finds the receiver of each call and
 * records the outcome in the call itself; InvokeCalls trusts that record, so a list that was never
 * resolved runs nothing. Both share the same receiver search and the same test for the built-in
 * SetActive.
 */
#include "engine/data/EventList.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// The resolved and runnable members are left out, since ResolveCalls works them out and they are
// not authored data.
void PersistentCall::Describe(Schema<PersistentCall>& s) {
    s.Field("target", &PersistentCall::target);
    s.Field("component", &PersistentCall::component);
    s.Field("method", &PersistentCall::method);
    s.Field("mode", &PersistentCall::mode);
    s.Field("boolArgument", &PersistentCall::boolArgument);
    s.Field("intArgument", &PersistentCall::intArgument);
    s.Field("floatArgument", &PersistentCall::floatArgument);
    s.Field("stringArgument", &PersistentCall::stringArgument);
}

namespace {
constexpr std::string_view kObjectType = "GameObject";

// Both names must match: SetActive with an empty component is looked up as an ordinary registered
// method.
bool IsBuiltin(const PersistentCall& c) { return c.component == kObjectType && c.method == "SetActive"; }

bool TypeMatches(const Component& comp, const std::string& typeName) {
    if (typeName.empty()) return true;
    const std::string* name = TypeRegistry::Current().NameOf(typeid(comp));
    return name && *name == typeName;
}

// The first match in component order wins. Type and method are tested together, so a component of
// the right type that lacks the method does not end the search.
Component* FindReceiver(const PersistentCall& c) {
    SceneObject* t = c.target.Get();
    if (!t) return nullptr;
    for (const auto& comp : t->components())
        if (TypeMatches(*comp, c.component) && Methods::Receives(*comp, c.method)) return comp.get();
    return nullptr;
}

// Mode None, or a value outside the enum, gives an empty argument.
MethodArg ArgOf(const PersistentCall& c, const MethodArg& dynamic) {
    switch (c.mode) {
        case CallArgMode::Bool: return MethodArg::Of(c.boolArgument);
        case CallArgMode::Int: return MethodArg::Of(c.intArgument);
        case CallArgMode::Float: return MethodArg::Of(c.floatArgument);
        case CallArgMode::String: return MethodArg::Of(c.stringArgument);
        case CallArgMode::Dynamic: return dynamic;
        default: return {};
    }
}
}  // namespace

namespace detail {

int ResolveCalls(std::vector<PersistentCall>& calls, const Object* owner, std::string_view where) {
    int bad = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        PersistentCall& c = calls[i];
        // Clears the last outcome, so resolving a list again starts afresh.
        c.resolved.Reset();
        c.runnable = false;
        // For example "Menu.onClick call 0 (Door.Open): ", with calls counted from 0 and the
        // "Door." part dropped when no component is named.
        std::string prefix = std::string(where) + " call " + std::to_string(i) + " (" +
                             (c.component.empty() ? "" : c.component + ".") + c.method + "): ";
        if (!c.target) {
            Log::Warning(prefix + "no target object", owner);
        } else if (IsBuiltin(c)) {
            // Tested before the method lookup, so SetActive needs no registration; resolved stays
            // null for it.
            c.runnable = true;
        } else if (!Methods::IsRegistered(c.method)) {
            Log::Warning(prefix + "unknown method", owner);
        } else if (Component* r = FindReceiver(c)) {
            c.resolved.Reset(r);
            c.runnable = true;
        } else {
            Log::Warning(prefix + "nothing on \"" + c.target->name() + "\" receives it", owner);
        }
        if (!c.runnable) ++bad;
    }
    return bad;
}

void InvokeCalls(std::vector<PersistentCall>& calls, const MethodArg& dynamic) {
    // A call may change the list's owner (or destroy it): work on a copy of the list.
    std::vector<PersistentCall> run = calls;
    for (PersistentCall& c : run) {
        // The target is tested again for each call, as an earlier call in this run may have
        // destroyed it.
        if (!c.runnable || !c.target) continue;
        MethodArg arg = ArgOf(c, dynamic);
        if (IsBuiltin(c)) {
            c.target->SetActive(arg.AsBool());
            continue;
        }
        Component* r = c.resolved.Get();
        if (!r) r = FindReceiver(c);  // the component was replaced since the scene loaded
        // A receiver found again is not stored in the owner's list, so the search repeats at each
        // invoke until the list is resolved anew.
        if (r) Methods::Call(*r, c.method, arg);
    }
}

}  // namespace detail

}  // namespace engine
