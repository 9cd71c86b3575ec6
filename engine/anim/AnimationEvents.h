// Animation events: a clip's events call methods by name on the components of the Animator's
// object, through the method registry (engine/core/Methods.h). A component type makes a method
// callable by registering it under a name (here or with Methods::Register, the same table):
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
#include "engine/core/Methods.h"

namespace engine {

class SceneObject;

class AnimationEvents {
public:
    // Any method form Methods::Register accepts (nothing, bool, int, float or string).
    template <class T, class M>
    static void Register(std::string name, M T::*method) {
        Methods::Register<T>(std::move(name), method);
    }

    static bool IsRegistered(std::string_view name) { return Methods::IsRegistered(name); }
    // True when some component of `object` receives `name`.
    static bool HasReceiver(const SceneObject& object, std::string_view name) {
        return Methods::HasReceiver(object, name);
    }
    // Calls every receiver on `object`; returns how many were called.
    static int Dispatch(SceneObject& object, const AnimationEvent& event);
};

}  // namespace engine
