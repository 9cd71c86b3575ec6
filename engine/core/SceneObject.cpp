/*
 * Builds, rearranges, searches and tears down the tree of scene objects. A scene owns its roots
 * and a parent owns its children through unique_ptr, while the parent, scene and transform links
 * are plain pointers that must be kept in step with that ownership. Changes to the tree or to an
 * active flag first settle the stored state and then tell the current World, which also carries
 * out destruction.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

// Handles die first, so a Ref to this object already reads as null while its children and
// components are being destroyed. The base destructor's own InvalidateHandles call then finds the
// slot's generation moved on and does nothing.
SceneObject::~SceneObject() {
    InvalidateHandles();
    children_.clear();
    // Transform last: other components may still look at it while they go.
    while (!components_.empty()) components_.pop_back();
}

// Links a new object into its owner's list without telling the World or setting
// activeInHierarchy_, which is left to the caller. A parent's scene overrides the scene argument;
// without a parent, the scene must not be null. The Transform goes in first, and the destructor's
// back-to-front removal relies on that to destroy it last.
SceneObject* SceneObject::NewDetached(std::string name, Scene* scene, SceneObject* parent) {
    auto owned =
        std::unique_ptr<SceneObject>(new SceneObject(std::move(name), parent ? parent->scene_ : scene));
    SceneObject* o = owned.get();
    auto t = std::make_unique<Transform>();
    // Static because the component keeps a pointer to the name, not a copy.
    static const std::string kTransform = "Transform";
    t->owner_ = o;
    t->typeName_ = &kTransform;
    o->transform_ = t.get();
    o->components_.push_back(std::move(t));
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        o->scene_->roots_.push_back(std::move(owned));
    }
    return o;
}

namespace detail {
const std::string* RegisteredTypeName(const std::type_info& type) {
    return TypeRegistry::Current().NameOf(type);
}
}  // namespace detail

Component* SceneObject::AddComponent(std::string_view typeName) {
    const TypeRegistry::Entry* e = TypeRegistry::Current().Find(typeName);
    if (!e) {
        Log::Warning("unknown component type \"" + std::string(typeName) + "\"", this);
        return nullptr;
    }
    // Asking for a Transform returns the one made with the object, so a second is not added by
    // name.
    if (e->type == &typeid(Transform)) return transform_;
    return AddComponentInstance(e->create(), e->hookMask, &e->name);
}

// Without a scene argument the object goes to the active scene, or to a new "Untitled" one when
// none is active. The assert vanishes in builds with NDEBUG, where a missing World gives null.
SceneObject* SceneObject::Create(std::string name, Scene* scene) {
    World* w = World::Current();
    assert(w && "SceneObject::Create needs a running World");
    if (!w) return nullptr;
    if (!scene) scene = w->activeScene();
    if (!scene) scene = w->CreateScene("Untitled", -1);
    SceneObject* o = NewDetached(std::move(name), scene, nullptr);
    // Set before the World hears of the Transform, so OnComponentAdded sees the object as active.
    o->activeInHierarchy_ = true;
    w->OnComponentAdded(*o->transform_);
    return o;
}

namespace {
struct LayerClock {
    uint64_t changes = 0;
};
}  // namespace

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("layer outside 0-31 ignored", this);
        return;
    }
    // Counts real changes only. Code that remembers an earlier layerChanges() value can compare it
    // to learn whether some layer in this context has changed since.
    if (layer_ != layer) ++Context::Current().Get<LayerClock>().changes;
    layer_ = layer;
}

uint64_t SceneObject::layerChanges() {
    return Context::Current().Get<LayerClock>().changes;
}

// Owner, hook mask and type name are filled in before the World is told, so it receives a complete
// component. The typeName pointer is kept and must outlive the component. With no World the
// component is stored without any notice.
Component* SceneObject::AddComponentInstance(std::unique_ptr<Component> component, uint32_t hookMask,
                                             const std::string* typeName) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->owner_ = this;
    c->hookMask_ = hookMask;
    c->typeName_ = typeName;
    components_.push_back(std::move(component));
    if (World* w = World::Current()) w->OnComponentAdded(*c);
    return c;
}

// Under an inactive parent only the object's own flag changes: the effective state stays false and
// the World hears nothing.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RecomputeActive();
}

// Returns 1 when the object became active, -1 when it became inactive and 0 when nothing changed.
int SceneObject::UpdateActiveFlags() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_) && !destroying_ && !suspended_;
    if (now == activeInHierarchy_) return 0;
    std::function<void(SceneObject&)> set = [&](SceneObject& o) {
        const bool v =
            o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_) && !o.destroying_ && !o.suspended_;
        // A child whose state stays the same ends the descent, since its subtree depends on that
        // state. If A is switched off and its child B was already off, B's children are not
        // visited. The parent's flag must be written before the children are, because their test
        // reads it.
        if (v == o.activeInHierarchy_) return;
        o.activeInHierarchy_ = v;
        for (auto& ch : o.children_) set(*ch);
    };
    set(*this);
    return now ? 1 : -1;
}

// The whole subtree's flags are settled before the World is told, so code it runs does not see a
// half-updated tree.
void SceneObject::RecomputeActive() {
    int change = UpdateActiveFlags();
    World* w = World::Current();
    if (!w || change == 0) return;
    if (change > 0)
        w->OnSubtreeActivated(*this);
    else
        w->OnSubtreeDeactivated(*this);
}

// A null parent makes the object a root of its current scene. The index counts positions after the
// object has left its old list, and a negative or too large one appends: moving A to index 1 in A,
// B, C gives B, A, C.
void SceneObject::AttachTo(SceneObject* newParent, int index) {
    World* w = World::Current();
    if (!w) return;
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    // Ownership is taken out before the erase, which would otherwise destroy the object.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from.erase(it);
    Scene* newScene = newParent ? newParent->scene_ : scene_;
    auto& to = newParent ? newParent->children_ : newScene->roots_;
    if (index < 0 || index > static_cast<int>(to.size())) index = static_cast<int>(to.size());
    to.insert(to.begin() + index, std::move(owned));
    parent_ = newParent;
    // Each object stores its own scene pointer, so the whole subtree has to follow.
    if (newScene != scene_) {
        std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
            o.scene_ = newScene;
            for (auto& ch : o.children_) setScene(*ch);
        };
        setScene(*this);
    }
    transform_->MarkDirty();
    // The new parent may differ in active state from the old one, so the move itself can activate
    // or deactivate the subtree.
    RecomputeActive();
}

namespace detail {
namespace {
// Visits a parent before its children and stops at the first true. The loops run over the live
// child lists, so fn must not add, remove or move objects.
bool Visit(SceneObject& o, const std::function<bool(SceneObject&)>& fn) {
    if (fn(o)) return true;
    for (const auto& ch : o.children())
        if (Visit(*ch, fn)) return true;
    return false;
}
}  // namespace

bool ForEachObject(const std::function<bool(SceneObject&)>& fn) {
    World* w = World::Current();
    if (!w) return false;
    for (Scene* s : w->AllScenes())
        for (const auto& r : s->roots())
            if (Visit(*r, fn)) return true;
    return false;
}
}  // namespace detail

// Returns the first match in scene and tree order; inactive objects and those being destroyed are
// passed over.
SceneObject* SceneObject::Find(std::string_view name) {
    SceneObject* found = nullptr;
    detail::ForEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && !o.IsDestroying() && o.name() == name) found = &o;
        return found != nullptr;
    });
    return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    detail::ForEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && !o.IsDestroying() && o.tag() == tag) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<SceneObject*> SceneObject::FindObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    detail::ForEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && !o.IsDestroying() && o.tag() == tag) out.push_back(&o);
        // Returning false keeps the walk going through the remaining objects.
        return false;
    });
    return out;
}

// Does nothing when there is no current World.
void Destroy(Object* object, float delaySeconds) {
    if (World* w = World::Current()) w->Destroy(object, delaySeconds);
}

void DestroyImmediate(Object* object) {
    if (World* w = World::Current()) w->DestroyImmediate(object);
}

void DontDestroyOnLoad(SceneObject* object) {
    if (World* w = World::Current()) w->DontDestroyOnLoad(object);
}

}  // namespace engine
