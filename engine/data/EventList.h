// EventList: an authored list of calls (a button's click, a slider's change, a timeline's
// signal) plus the listeners code adds at run time.
//
// Each authored call names a target object (a path in the file), a component type on it (its
// registered name, or empty for any component), a method registered with engine::Methods and
// an argument: none, a fixed bool / int / float / string, or "Dynamic" (the value the event is
// invoked with). The component type "GameObject" with "SetActive" switches the target object.
//
// Resolve (the owner calls it when it wakes, right after the scene is built) reports every call
// that can never run, as one warning each: no target, an unknown method, or no component of the
// named type on the target that receives it. Such calls do nothing when invoked; nothing throws.
// Invoke runs the authored calls in order, then the listeners; a call whose target has died is
// skipped. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Methods.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"

namespace engine {

enum class CallArgMode : int { None = 0, Bool = 1, Int = 2, Float = 3, String = 4, Dynamic = 5 };

template <>
struct EnumNames<CallArgMode> {
    static constexpr std::string_view typeName = "CallArgMode";
    static constexpr std::array<std::pair<std::string_view, CallArgMode>, 6> entries{{{"None", CallArgMode::None},
                                                                                       {"Bool", CallArgMode::Bool},
                                                                                       {"Int", CallArgMode::Int},
                                                                                       {"Float", CallArgMode::Float},
                                                                                       {"String", CallArgMode::String},
                                                                                       {"Dynamic", CallArgMode::Dynamic}}};
};

struct PersistentCall {
    Ref<SceneObject> target;
    std::string component;  // registered type name; empty: the first component that receives it
    std::string method;
    CallArgMode mode = CallArgMode::None;
    bool boolArgument = false;
    int intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;

    static void Describe(Schema<PersistentCall>& s);

    // Set by Resolve: the component called (null for the built-in SetActive), and whether the
    // call can run at all.
    Ref<Component> resolved;
    bool runnable = false;
};

namespace detail {
// Checks every call; `where` names the owner and field for the warnings. Returns the number
// of calls that cannot run.
int ResolveCalls(std::vector<PersistentCall>& calls, const Object* owner, std::string_view where);
void InvokeCalls(std::vector<PersistentCall>& calls, const MethodArg& dynamic);
inline MethodArg ToArg() { return {}; }
inline MethodArg ToArg(bool v) { return MethodArg::Of(v); }
inline MethodArg ToArg(int v) { return MethodArg::Of(v); }
inline MethodArg ToArg(float v) { return MethodArg::Of(v); }
inline MethodArg ToArg(const std::string& v) { return MethodArg::Of(v); }
}  // namespace detail

// Args: nothing, or one bool / int / float / std::string (the dynamic argument).
template <class... Args>
class EventList {
public:
    std::vector<PersistentCall> calls;

    int AddListener(std::function<void(Args...)> fn) { return listeners_.Subscribe(std::move(fn)); }
    void RemoveListener(int token) { listeners_.Unsubscribe(token); }
    void RemoveAllListeners() { listeners_.Clear(); }

    int Resolve(const Object* owner, std::string_view where) { return detail::ResolveCalls(calls, owner, where); }
    void Invoke(Args... args) {
        detail::InvokeCalls(calls, detail::ToArg(args...));
        listeners_(args...);
    }

private:
    Event<Args...> listeners_;
};

template <class... Args>
struct Codec<EventList<Args...>> {
    static bool Read(const Json& j, EventList<Args...>& v, ReadContext& ctx) {
        return Codec<std::vector<PersistentCall>>::Read(j, v.calls, ctx);
    }
    static void Write(const EventList<Args...>& v, Json& out, const WriteContext& w) {
        Codec<std::vector<PersistentCall>>::Write(v.calls, out, w);
    }
};

}  // namespace engine
