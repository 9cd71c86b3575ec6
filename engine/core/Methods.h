// Methods: component methods callable by name from data (animation events, a button's click
// list, a timeline's signals). A component type makes a method callable by registering it:
//
//   engine::Methods::Register<SheepMuscle>("_SheepSpawn", &SheepMuscle::_SheepSpawn);
//   engine::Methods::Register<SettingCall>("DoSettings", &SettingCall::DoSettings);  // void(bool)
//
// Methods take nothing, a bool, an int, a float or a string; the caller's argument is converted
// (a missing one is false, 0 or empty; numbers convert between each other and to bool as != 0).
// A registration made for a type also serves the types derived from it. Registering the same
// name for the same type again replaces the method. Main thread only; a method that throws is
// logged and the caller goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"

namespace engine {

class SceneObject;

// An argument as data gives it.
struct MethodArg {
    enum class Kind : uint8_t { None = 0, Bool = 1, Int = 2, Float = 3, String = 4 };
    Kind kind = Kind::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    static MethodArg Of(bool v) { MethodArg a; a.kind = Kind::Bool; a.boolValue = v; return a; }
    static MethodArg Of(int v) { MethodArg a; a.kind = Kind::Int; a.intValue = v; return a; }
    static MethodArg Of(float v) { MethodArg a; a.kind = Kind::Float; a.floatValue = v; return a; }
    static MethodArg Of(std::string v) { MethodArg a; a.kind = Kind::String; a.stringValue = std::move(v); return a; }

    bool AsBool() const;
    int AsInt() const;
    float AsFloat() const;
    const std::string& AsString() const { return stringValue; }
};

class Methods {
public:
    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        Add<T>(std::move(name), [method](T& t, const MethodArg&) { (t.*method)(); });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(bool)) {
        Add<T>(std::move(name), [method](T& t, const MethodArg& a) { (t.*method)(a.AsBool()); });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(int)) {
        Add<T>(std::move(name), [method](T& t, const MethodArg& a) { (t.*method)(a.AsInt()); });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(float)) {
        Add<T>(std::move(name), [method](T& t, const MethodArg& a) { (t.*method)(a.AsFloat()); });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(const std::string&)) {
        Add<T>(std::move(name), [method](T& t, const MethodArg& a) { (t.*method)(a.AsString()); });
    }
    template <class T>
    static void Register(std::string name, void (T::*method)(std::string)) {
        Add<T>(std::move(name), [method](T& t, const MethodArg& a) { (t.*method)(a.AsString()); });
    }

    static bool IsRegistered(std::string_view name);
    // True when `component`'s type (or a base of it) registered `name`.
    static bool Receives(const Component& component, std::string_view name);
    // True when some component of `object` receives `name`.
    static bool HasReceiver(const SceneObject& object, std::string_view name);
    // Calls `name` on `component`; false when its type does not receive it (nothing is called).
    static bool Call(Component& component, std::string_view name, const MethodArg& arg);
    // Calls every receiving component of `object`, in component order (disabled ones too, as a
    // message would reach them); returns how many were called.
    static int Dispatch(SceneObject& object, std::string_view name, const MethodArg& arg);

private:
    using Caster = Component* (*)(Component*);
    using Invoker = std::function<void(Component&, const MethodArg&)>;
    template <class T>
    static void Add(std::string name, std::function<void(T&, const MethodArg&)> call) {
        static_assert(std::is_base_of_v<Component, T>);
        AddEntry(std::move(name), typeid(T).name(), [](Component* c) -> Component* { return dynamic_cast<T*>(c); },
                 [call = std::move(call)](Component& c, const MethodArg& a) { call(static_cast<T&>(c), a); });
    }
    static void AddEntry(std::string name, const char* typeKey, Caster caster, Invoker invoke);
};

}  // namespace engine
