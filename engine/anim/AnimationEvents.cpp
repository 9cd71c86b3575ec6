#include "engine/anim/AnimationEvents.h"

#include <map>
#include <vector>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Guard.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
struct Receiver {
    std::string typeKey;
    Component* (*caster)(Component*);
    std::function<void(Component&, const AnimationEvent&)> invoke;
};
std::map<std::string, std::vector<Receiver>, std::less<>>& Events() {
    static std::map<std::string, std::vector<Receiver>, std::less<>> m;
    return m;
}
std::map<std::string, std::function<std::unique_ptr<StateBehaviour>(const Json&, ReadContext&)>, std::less<>>& Behaviours() {
    static std::map<std::string, std::function<std::unique_ptr<StateBehaviour>(const Json&, ReadContext&)>, std::less<>> m;
    return m;
}
}  // namespace

void AnimationEvents::AddEntry(std::string name, const char* typeKey, Caster caster, Invoker invoke) {
    auto& list = Events()[std::move(name)];
    for (auto& r : list)
        if (r.typeKey == typeKey) {
            r.caster = caster;
            r.invoke = std::move(invoke);
            return;
        }
    list.push_back({typeKey, caster, std::move(invoke)});
}

bool AnimationEvents::IsRegistered(std::string_view name) { return Events().count(name) > 0; }

bool AnimationEvents::HasReceiver(const SceneObject& object, std::string_view name) {
    auto it = Events().find(name);
    if (it == Events().end()) return false;
    for (const auto& c : object.components())
        for (const auto& r : it->second)
            if (r.caster(c.get())) return true;
    return false;
}

int AnimationEvents::Dispatch(SceneObject& object, const AnimationEvent& event) {
    auto it = Events().find(event.function);
    if (it == Events().end()) return 0;
    // Receivers may add or remove components: call through handles taken beforehand.
    std::vector<std::pair<Ref<Component>, const Receiver*>> calls;
    for (const auto& c : object.components())
        for (const auto& r : it->second)
            if (r.caster(c.get())) {
                calls.emplace_back(Ref<Component>(c.get()), &r);
                break;
            }
    int n = 0;
    for (auto& [ref, r] : calls) {
        Component* c = ref.Get();
        if (!c || c->IsDestroying()) continue;
        detail::Guard(c, event.function.c_str(), [&] { r->invoke(*c, event); });
        ++n;
    }
    return n;
}

bool StateBehaviours::IsRegistered(std::string_view name) { return Behaviours().count(name) > 0; }

std::unique_ptr<StateBehaviour> StateBehaviours::Create(std::string_view name, const Json& fields, ReadContext& ctx) {
    auto it = Behaviours().find(name);
    return it == Behaviours().end() ? nullptr : it->second(fields, ctx);
}

void StateBehaviours::Add(std::string name, Factory factory) { Behaviours()[std::move(name)] = std::move(factory); }

}  // namespace engine
