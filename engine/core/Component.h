// Component: behaviour attached to a SceneObject.
//
// Lifecycle (run by the World, main thread only):
// - Awake: once, when the component's object is first active in the hierarchy (at creation,
//   or later when an inactive object is first activated). Components of one object get Awake
//   then OnEnable one after another, in their order on the object.
// - OnEnable / OnDisable: each time the component becomes enabled and active in the hierarchy,
//   and each time it stops being so (disabled, object deactivated, destroyed).
// - Start: once, before the component's first Update, in the start phase of the next frame
//   (also when it was created during a frame). Per-frame hooks are filed only after Start.
// - Update, FixedUpdate, LateUpdate: only types that override them are filed for them, so a
//   hook a type does not override costs nothing per frame. Hooks are public so the engine can
//   see at compile time which ones a type overrides.
// - OnDestroy: once, after OnDisable, when the component or its object is destroyed (only for
//   components that were awoken).
// - OnApplicationQuit: on every live component when the program quits, before teardown.
// Routines started by a component stop when its object is deactivated or destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class World;
struct Collision;
class Collider;

enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookPhysics = 1u << 3,  // any collision or trigger callback
};

class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject* owner() const { return owner_; }
    Transform* transform() const;
    std::string ObjectName() const override;
    const std::string& TypeName() const;  // the registered type name, or "Component"

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Routines: run now until their first wait, then resumed by the frame loop.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `fn` after `seconds` of game time unless this component is destroyed first.
    void CallDelayed(float seconds, std::function<void()> fn);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    uint32_t hookMask() const { return hookMask_; }
    bool IsDestroying() const { return destroying_; }

private:
    friend class SceneObject;
    friend class World;
    friend class SceneBuilder;

    SceneObject* owner_ = nullptr;
    const std::string* typeName_ = nullptr;
    uint32_t hookMask_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // received OnEnable and no OnDisable since
    bool filed_ = false;         // in the per-frame phase lists
    bool destroying_ = false;
    int32_t phaseSlot_[3] = {-1, -1, -1};
};

namespace detail {
// Which per-frame hooks T overrides, decided at compile time.
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    using CollisionHook = void (Component::*)(const Collision&);
    using TriggerHook = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
        m |= kHookPhysics;
    return m;
}
}  // namespace detail

}  // namespace engine
