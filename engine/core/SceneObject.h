// SceneObject: a node of a scene: name, tag, layer, active flag, a Transform, components in
// order and children in sibling order.
//
// Ownership: a scene owns its root objects, an object owns its children and its components.
// Game code keeps objects only through Ref<SceneObject>. Destroy(obj) takes effect at the end
// of the frame; DestroyImmediate at once. Destroying an object runs OnDisable then OnDestroy
// on its components and its children's, then frees them and clears every handle to them.
// activeInHierarchy is activeSelf of the object and of all its parents.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

namespace detail {
// The registry name of a component type, or null when it was never registered.
const std::string* RegisteredTypeName(const std::type_info& type);
}  // namespace detail

class SceneObject final : public Object {
public:
    // A new active root object in the active scene (or `scene`), with just a Transform.
    static SceneObject* Create(std::string name, Scene* scene = nullptr);
    ~SceneObject() override;

    std::string ObjectName() const override { return name_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Counts layer changes of every object in the current context (modules that sort objects by
    // layer look again only when it moved).
    static uint64_t layerChanges();
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool IsDestroying() const { return destroying_; }

    template <class T>
    T* AddComponent();
    // Adds a component of a registered type by name; null (with a log line) when unknown.
    Component* AddComponent(std::string_view typeName);
    // Adds a component built elsewhere (the data loader); `hookMask` says which hooks it has.
    Component* AddComponentInstance(std::unique_ptr<Component> component, uint32_t hookMask,
                                    const std::string* typeName);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;  // this object first
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;  // this object first
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Finds across loaded scenes (active objects only, in scene and hierarchy order).
    static SceneObject* Find(std::string_view name);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class SceneBuilder;

    SceneObject(std::string name, Scene* scene);
    // A new object with its Transform under `parent` (or a root of `scene`), not yet active in
    // the hierarchy and without any hook run.
    static SceneObject* NewDetached(std::string name, Scene* scene, SceneObject* parent);
    void AttachTo(SceneObject* newParent, int index);  // ownership move, no pose change
    void RecomputeActive();                             // after activeSelf or parent changed
    int UpdateActiveFlags();                            // +1 became active, -1 inactive, 0 same
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool suspended_ = false;  // being built from data: no hooks until it is complete
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

// Destroy at the end of the frame, or after `delaySeconds` of game time.
void Destroy(Object* object, float delaySeconds = 0);
// Destroy now. Meant for pools and teardown; never inside the object's own hooks.
void DestroyImmediate(Object* object);
// Moves a root object into the scene that survives scene loads.
void DontDestroyOnLoad(SceneObject* object);
// A copy of `original` (its components' described fields and its children), as a root of the
// active scene or a child of `parent`; references inside the copied tree point into the copy.
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject* original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);

// The first component of type T on an active object across loaded scenes, or null.
template <class T>
T* FindFirstObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// ---- templates ----

template <class T>
T* SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    static const std::string kUnregistered = typeid(T).name();
    const std::string* name = detail::RegisteredTypeName(typeid(T));
    return static_cast<T*>(
        AddComponentInstance(std::make_unique<T>(), detail::HookMaskOf<T>(), name ? name : &kUnregistered));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (const auto& ch : children_) ch->CollectInChildren(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

namespace detail {
// Depth-first over every object of the loaded scenes, in scene order; stops when fn is true.
bool ForEachObject(const std::function<bool(SceneObject&)>& fn);
}  // namespace detail

template <class T>
T* FindFirstObjectOfType(bool includeInactive) {
    T* found = nullptr;
    detail::ForEachObject([&](SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return false;
        for (const auto& c : o.components()) {
            auto* t = dynamic_cast<T*>(c.get());
            if (!t || t->IsDestroying()) continue;
            found = t;
            return true;
        }
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    detail::ForEachObject([&](SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return false;
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()))
                if (!t->IsDestroying()) out.push_back(t);
        return false;
    });
    return out;
}

}  // namespace engine
