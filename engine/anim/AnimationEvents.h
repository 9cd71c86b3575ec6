// Animation events: a clip's events call methods by name on the components of the Animator's
// object. A component type makes a method callable by registering it under a name:
//
//   engine::AnimationEvents::Register<SheepMuscle>("_SheepSpawn", &SheepMuscle::_SheepSpawn);
//   engine::AnimationEvents::Register<Fighter>("OnHitEventStart", &Fighter::OnHitEventStart);
//
// Methods take nothing, an int, a float or a string; the event's authored argument is
// converted (a missing one is 0 or empty). When an event fires, every component of the
// object whose type (or a base of it) registered the name is called, in component order,
// disabled components included (as a message would reach them). A name nobody on the object
// receives is a warning when the Animator binds its controller, and nothing at run time.
// Main thread only; a receiver that throws is logged and the others still run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class SceneObject;

class AnimationEvents {
public:
    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        Add<T>(std::move(name), [method](T& t, const AnimationEvent&) { (t.*method)(); });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(int)) {
        Add<T>(std::move(name), [method](T& t, const AnimationEvent& e) {
            (t.*method)(e.arg == AnimationEvent::Arg::Float ? static_cast<int>(e.floatParameter) : e.intParameter);
        });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(float)) {
        Add<T>(std::move(name), [method](T& t, const AnimationEvent& e) {
            (t.*method)(e.arg == AnimationEvent::Arg::Int ? static_cast<float>(e.intParameter) : e.floatParameter);
        });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(const std::string&)) {
        Add<T>(std::move(name), [method](T& t, const AnimationEvent& e) { (t.*method)(e.stringParameter); });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(std::string)) {
        Add<T>(std::move(name), [method](T& t, const AnimationEvent& e) { (t.*method)(e.stringParameter); });
    }

    static bool IsRegistered(std::string_view name);
    // True when some component of `object` receives `name`.
    static bool HasReceiver(const SceneObject& object, std::string_view name);
    // Calls every receiver on `object`; returns how many were called.
    static int Dispatch(SceneObject& object, const AnimationEvent& event);

private:
    using Caster = Component* (*)(Component*);
    using Invoker = std::function<void(Component&, const AnimationEvent&)>;
    template <class T>
    static void Add(std::string name, std::function<void(T&, const AnimationEvent&)> call) {
        static_assert(std::is_base_of_v<Component, T>);
        AddEntry(std::move(name), typeid(T).name(), [](Component* c) -> Component* { return dynamic_cast<T*>(c); },
                 [call = std::move(call)](Component& c, const AnimationEvent& e) { call(static_cast<T&>(c), e); });
    }
    static void AddEntry(std::string name, const char* typeKey, Caster caster, Invoker invoke);
};

}  // namespace engine
