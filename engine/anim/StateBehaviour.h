// State behaviours: hook objects that a controller's states list by registered type name.
// Each Animator makes its own instance of every behaviour of every state when it binds its
// controller (fields read from the state's entry through the type's Describe, when it has
// one); instances live as long as that binding.
//
// Calls, from the animation update of the Animator (main thread), in this order per layer
// and frame: OnStateExit of a state that stops, OnStateEnter of a state that starts (at the
// start of a cross-fade into it, or at once for a jump), OnStateUpdate of the states that
// played on (current, and the destination while cross-fading) but not on the frame they
// entered. A default state gets OnStateEnter on its Animator's first update. A behaviour
// that throws is logged; the others still run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/Json.h"
#include "engine/data/Schema.h"

namespace engine {

class Animator;
class AnimatorStateInfo;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

class StateBehaviours {
public:
    // Registering a name again replaces it (each test boots a Host).
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<StateBehaviour, T>);
        Add(std::move(name), [](const Json& fields, ReadContext& ctx) -> std::unique_ptr<StateBehaviour> {
            auto b = std::make_unique<T>();
            if constexpr (Described<T>) {
                if (fields.is_object()) ReadFields(FieldsOf<T>(), b.get(), fields, ctx);
            }
            return b;
        });
    }
    static bool IsRegistered(std::string_view name);
    // A new instance with `fields` read into it; null for an unknown name.
    static std::unique_ptr<StateBehaviour> Create(std::string_view name, const Json& fields, ReadContext& ctx);

private:
    using Factory = std::function<std::unique_ptr<StateBehaviour>(const Json&, ReadContext&)>;
    static void Add(std::string name, Factory factory);
};

}  // namespace engine
