/*
 * Passes clip events on to the method registry and keeps a table of named factories for state
 * behaviours. Dispatch packs the event's authored argument into a MethodArg and hands it to
 * Methods::Dispatch with the function name. The StateBehaviours functions share one table found
 * through the current Context, so a name must be added before Create can find it.
 */
#include "engine/anim/AnimationEvents.h"

#include <map>
#include <vector>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Context.h"
#include "engine/core/Guard.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
using BehaviourFactory = std::function<std::unique_ptr<StateBehaviour>(const Json&, ReadContext&)>;
struct BehaviourTable {
    std::map<std::string, BehaviourFactory, std::less<>> byName;
};
// Registrations made before the Host serve it; those made in a Host die with it.
std::map<std::string, BehaviourFactory, std::less<>>& Behaviours() {
    return Context::Current().GetInherited<BehaviourTable>().byName;
}
}  // namespace

int AnimationEvents::Dispatch(SceneObject& object, const AnimationEvent& event) {
    MethodArg arg;
    switch (event.arg) {
        case AnimationEvent::Arg::Int: arg = MethodArg::Of(event.intParameter); break;
        case AnimationEvent::Arg::Float: arg = MethodArg::Of(event.floatParameter); break;
        case AnimationEvent::Arg::String: arg = MethodArg::Of(event.stringParameter); break;
        default: break;
    }
    // Untyped parts keep what the clip authored, as the events always passed them.
    if (arg.kind != MethodArg::Kind::String) arg.stringValue = event.stringParameter;
    // A string event that also has int 4 passes intValue 4, while an Int or Float argument keeps
    // the numbers MethodArg::Of gave it.
    if (arg.kind != MethodArg::Kind::Int && arg.kind != MethodArg::Kind::Float) {
        arg.intValue = event.intParameter;
        arg.floatValue = event.floatParameter;
    }
    return Methods::Dispatch(object, event.function, arg);
}

bool StateBehaviours::IsRegistered(std::string_view name) { return Behaviours().count(name) > 0; }

std::unique_ptr<StateBehaviour> StateBehaviours::Create(std::string_view name, const Json& fields, ReadContext& ctx) {
    auto it = Behaviours().find(name);
    // Null tells Animator::Bind that there is no such behaviour, and it then adds none.
    return it == Behaviours().end() ? nullptr : it->second(fields, ctx);
}

// Adding a name again replaces its factory.
void StateBehaviours::Add(std::string name, Factory factory) { Behaviours()[std::move(name)] = std::move(factory); }

}  // namespace engine
