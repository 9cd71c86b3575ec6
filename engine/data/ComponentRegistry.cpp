/*
 * Keeps the table of component types, looked up by registered name or by C++ type, and creates
 * components from it by name. Both lookups lead to the same Entry objects, held in one static
 * Tables for the whole process. RegisterEngineComponents fills the table, and
 * SceneObject::AddComponent can create by name only what has been registered before the call.
 */
#include "engine/data/ComponentRegistry.h"

#include <map>
#include <typeindex>
#include <unordered_map>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/kits/camera/VirtualCamera.h"
#include "engine/kits/ik/IKComponents.h"
#include "engine/kits/locomotion/LocomotionKit.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/render/RenderComponents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {
// byName owns the entries and byType only points at them, so both must change together.
// std::less<> lets a string_view be looked up without building a string.
struct Tables {
    std::map<std::string, std::unique_ptr<ComponentRegistry::Entry>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentRegistry::Entry*> byType;
};
Tables& T() {
    static Tables t;
    return t;
}
}  // namespace

void ComponentRegistry::Add(Entry entry) {
    Tables& t = T();
    auto it = t.byName.find(entry.name);
    if (it != t.byName.end()) {
        // Registering again (each test boots a Host) replaces the entry in place, so names
        // handed out earlier stay valid.
        t.byType.erase(std::type_index(*it->second->type));
        *it->second = std::move(entry);
        t.byType[std::type_index(*it->second->type)] = it->second.get();
        return;
    }
    auto owned = std::make_unique<Entry>(std::move(entry));
    Entry* e = owned.get();
    t.byName.emplace(e->name, std::move(owned));
    // A type registered under two names is found by the later one here, while both names still
    // work in byName.
    t.byType[std::type_index(*e->type)] = e;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    auto& m = T().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

// Matches the exact type only: a class derived from a registered one gives null unless it is
// registered itself.
const ComponentRegistry::Entry* ComponentRegistry::Find(const std::type_info& type) {
    auto& m = T().byType;
    auto it = m.find(std::type_index(type));
    return it == m.end() ? nullptr : it->second;
}

void ComponentRegistry::RegisterEngineComponents() {
    Register<Transform>("Transform");
    Register<AudioSource>("AudioSource");
    Register<AudioListener>("AudioListener");
    Register<Animator>("Animator");
    RegisterRenderComponents();
    Register<Rigidbody>("Rigidbody");
    Register<BoxCollider>("BoxCollider");
    Register<SphereCollider>("SphereCollider");
    Register<CapsuleCollider>("CapsuleCollider");
    Register<MeshCollider>("MeshCollider");
    Register<FixedJoint>("FixedJoint");
    Register<HingeJoint>("HingeJoint");
    Register<SpringJoint>("SpringJoint");
    RegisterPuppetComponents();
    RegisterIKComponents();
    RegisterCameraKitComponents();
    RegisterUiComponents();
    RegisterLocomotionKitComponents();
}

namespace detail {
const std::string* RegisteredTypeName(const std::type_info& type) {
    const ComponentRegistry::Entry* e = ComponentRegistry::Find(type);
    return e ? &e->name : nullptr;
}
}  // namespace detail

Component* SceneObject::AddComponent(std::string_view typeName) {
    const ComponentRegistry::Entry* e = ComponentRegistry::Find(typeName);
    if (!e) {
        Log::Warning("unknown component type \"" + std::string(typeName) + "\"", this);
        return nullptr;
    }
    // The object's existing transform is handed back, so asking for one by name never creates a
    // second.
    if (e->type == &typeid(Transform)) return transform_;
    // The address of the entry's name is passed on; it holds because entries are overwritten in
    // place and never removed.
    return AddComponentInstance(e->create(), e->hookMask, &e->name);
}

}  // namespace engine
