/*
 * Finds and calls component methods by name. A table reached through the current context maps each
 * name to a list of receivers, one per registered type, and each receiver pairs a cast that tells
 * whether a component fits with a wrapper that converts the argument and makes the call. A name or
 * component without a match reports false or 0 and nothing is called; the calls themselves run
 * inside Guard under the method's name.
 */
#include "engine/core/Methods.h"

#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Guard.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
struct Receiver {
    std::string typeKey;
    Component* (*caster)(Component*);
    std::function<void(Component&, const MethodArg&)> invoke;
};
struct MethodTable {
    std::map<std::string, std::vector<Receiver>, std::less<>> byName;
};
// Registrations made before the Host serve it; those made in a Host die with it.
std::map<std::string, std::vector<Receiver>, std::less<>>& Table() {
    return Context::Current().GetInherited<MethodTable>().byName;
}
// The first receiver whose cast accepts the component wins, in registration order. When a base and
// a derived type both register a name, a derived component gets whichever came first. The
// const_cast is there because casters take a mutable pointer; the component is only tested.
const Receiver* FindReceiver(const std::vector<Receiver>& list, const Component* c) {
    for (const auto& r : list)
        if (r.caster(const_cast<Component*>(c))) return &r;
    return nullptr;
}
}  // namespace

bool MethodArg::AsBool() const {
    switch (kind) {
        case Kind::Bool:
            return boolValue;
        case Kind::Int:
            return intValue != 0;
        case Kind::Float:
            return floatValue != 0;
        case Kind::String:
            // Just these two spellings count as true, so "True" or "2" reads as false.
            return stringValue == "true" || stringValue == "1";
        default:
            return false;
    }
}

// Strings are not parsed: a string argument holding 12, made by Of, leaves intValue at 0 and reads
// as 0.
int MethodArg::AsInt() const {
    switch (kind) {
        case Kind::Bool:
            return boolValue ? 1 : 0;
        case Kind::Int:
            return intValue;
        case Kind::Float:
            // Out-of-range and NaN floats would be undefined as an int.
            if (!std::isfinite(floatValue) || std::fabs(floatValue) > 2.0e9f) return 0;
            // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. The 2.0e9 limit above stays
            // below the int maximum of 2147483647.
            return static_cast<int>(floatValue);
        default:
            return intValue;  // no typed argument: whatever number the caller left there
    }
}

float MethodArg::AsFloat() const {
    switch (kind) {
        case Kind::Bool:
            return boolValue ? 1.0f : 0.0f;
        case Kind::Int:
            return static_cast<float>(intValue);
        case Kind::Float:
            return floatValue;
        default:
            return floatValue;
    }
}

// An entry for the same type is overwritten in place, so it keeps the position that FindReceiver's
// first-match search depends on.
void Methods::AddEntry(std::string name, const char* typeKey, Caster caster, Invoker invoke) {
    auto& list = Table()[std::move(name)];
    for (auto& r : list)
        if (r.typeKey == typeKey) {
            r.caster = caster;
            r.invoke = std::move(invoke);
            return;
        }
    list.push_back({typeKey, caster, std::move(invoke)});
}

bool Methods::IsRegistered(std::string_view name) {
    return Table().count(name) > 0;
}

bool Methods::Receives(const Component& component, std::string_view name) {
    auto it = Table().find(name);
    return it != Table().end() && FindReceiver(it->second, &component);
}

bool Methods::HasReceiver(const SceneObject& object, std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) return false;
    for (const auto& c : object.components())
        if (FindReceiver(it->second, c.get())) return true;
    return false;
}

bool Methods::Call(Component& component, std::string_view name, const MethodArg& arg) {
    auto it = Table().find(name);
    if (it == Table().end()) return false;
    const Receiver* r = FindReceiver(it->second, &component);
    if (!r || component.IsDestroying()) return false;
    // A string_view need not end in a null character, so the name is copied to get a C string.
    std::string hook(name);
    detail::Guard(&component, hook.c_str(), [&] { r->invoke(component, arg); });
    return true;
}

int Methods::Dispatch(SceneObject& object, std::string_view name, const MethodArg& arg) {
    auto it = Table().find(name);
    if (it == Table().end()) return 0;
    // Receivers may add or remove components: call through handles taken beforehand.
    std::vector<std::pair<Ref<Component>, const Receiver*>> calls;
    for (const auto& c : object.components())
        if (const Receiver* r = FindReceiver(it->second, c.get()))
            calls.emplace_back(Ref<Component>(c.get()), r);
    int n = 0;
    std::string hook(name);
    for (auto& [ref, receiver] : calls) {
        Component* c = ref.Get();
        // An earlier receiver may have destroyed this one. It is skipped and not counted, so three
        // receivers with one destroyed midway return 2.
        if (!c || c->IsDestroying()) continue;
        const Receiver* r = receiver;  // clang 14 cannot capture a structured binding
        detail::Guard(c, hook.c_str(), [&] { r->invoke(*c, arg); });
        ++n;
    }
    return n;
}

}  // namespace engine
