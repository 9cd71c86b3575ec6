/*
 * Keeps named sets of reusable scene objects, so that callers take and give back objects instead
 * of loading and destroying them. A per-context registry maps each name to a pool, and the static
 * functions look the pool up there and pass the work on. Within a pool an object moves between the
 * free and in-use lists. PoolManager::Initialize must run before the first CreatePool: it sets the
 * parent for the holders and clears the registry, so pools made earlier would be forgotten.
 */
#include "world/PoolManager.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "flow/SceneLoaders.h"
#include "framework/TransformExtension.h"

using engine::Ref;
using engine::SceneObject;

namespace {
// The registry of the running game (one per host).
struct PoolRegistry {
    Ref<SceneObject> poolHolder;
    std::map<std::string, std::shared_ptr<PoolData>> availablePools;
    Ref<PoolVisualizer> poolVisualizer;
    bool debug = false;
};
PoolRegistry& Registry() {
    return engine::Context::Current().Get<PoolRegistry>();
}

void Park(SceneObject& object, SceneObject& holder) {
    TransformExtensions::ResetToParent(*object.transform(), holder);
}
}  // namespace

// ---- one pool ----

void PoolData::Initialize(const std::string& path, const std::string& name, int amount) {
    templateName = name;
    SceneObject* h = SceneObject::Create(name + "_Pool");
    holder = h;
    if (SceneObject* pools = PoolManager::poolHolder()) Park(*h, *pools);
    freeObjects.clear();
    inUseObjects.clear();
    // The path is put together from its parts: "Projectiles/" and "Grenade" load
    // "Projectiles/Grenade_Prefab".
    SceneObject* first = Loader::LoadSceneObject(path + name + "_Prefab");
    source = first;
    if (first) {
        Park(*first, *h);
        freeObjects.emplace_back(first);
        // Counts from 1 because the loaded template is itself a member of the pool: an amount of
        // 20 gives the template plus 19 copies, and an amount of 0 still gives one object.
        for (int i = 1; i < amount; ++i) CreateObject(first);
    } else {
        engine::Log::Warning("[PoolManager] no template for the pool " + name + ": it hands out nothing");
    }
    // Comes last, after the pool is filled. From here on, whatever is parked under the holder is
    // inactive through it, even though the new objects were not switched off one by one.
    h->SetActive(false);
}

SceneObject* PoolData::CreateObject(SceneObject* sourceObject) {
    SceneObject* h = holder.Get();
    if (!sourceObject || !h) return nullptr;
    SceneObject* copy = engine::Instantiate(sourceObject, h->transform());
    if (!copy) return nullptr;
    copy->SetName(sourceObject->name());
    Park(*copy, *h);
    lastClone = copy;
    freeObjects.emplace_back(copy);
    return copy;
}

// Both lists hold references that can outlive their objects. Clearing them before a choice is made
// lets GetObject use the front entry without a null check.
void PoolData::DropDead() {
    auto dead = [](const Ref<SceneObject>& r) { return !r || r->IsDestroying(); };
    std::erase_if(freeObjects, dead);
    std::erase_if(inUseObjects, dead);
}

SceneObject* PoolData::GetObject() {
    DropDead();
    SceneObject* object = nullptr;
    // Each round either finds a free object or makes one free; a pool with nothing to hand
    // out (no template, nothing in use) ends with null instead of trying forever.
    while (!object) {
        // Taking from the front while returns go to the back makes a queue, so the object that has
        // been free longest is reused first.
        if (!freeObjects.empty()) {
            object = freeObjects.front().Get();
            freeObjects.erase(freeObjects.begin());
        } else if (allowNew && source && holder) {
            if (!CreateObject(source.Get())) return nullptr;
        } else if (forceReturn && !inUseObjects.empty()) {
            // The recalled object lands in the free list and the next round picks it up. With A, B
            // and C all in use, A is returned and handed out again, leaving the order B, C, A;
            // whoever still holds A now shares it with the new caller.
            ReturnObject(inUseObjects.front().Get());
        } else {
            return nullptr;
        }
    }
    object->transform()->SetParent(nullptr, true);
    object->SetActive(true);
    inUseObjects.emplace_back(object);
    return object;
}

void PoolData::ReturnObject(SceneObject* object) {
    if (!object) return;
    // Already free: taking it back again would list it twice and hand it to two callers.
    if (std::find(freeObjects.begin(), freeObjects.end(), object) != freeObjects.end()) return;
    // An object found in neither list is still accepted below and becomes a member of this pool.
    auto used = std::find(inUseObjects.begin(), inUseObjects.end(), object);
    if (used != inUseObjects.end()) inUseObjects.erase(used);
    for (const auto& c : object->components()) {
        if (c->IsDestroying()) continue;
        // Compares exact type names, so a component derived from a listed kind is stripped unless
        // its own name is listed too.
        if (std::find(ignoreComponents.begin(), ignoreComponents.end(), c->TypeName()) !=
            ignoreComponents.end())
            continue;
        // Off now, gone at the end of the frame: a stripped behaviour never runs again.
        c->SetEnabled(false);
        engine::Destroy(c.get());
    }
    if (SceneObject* h = holder.Get()) Park(*object, *h);
    object->SetActive(false);
    freeObjects.emplace_back(object);
}

// ---- the registry ----

void PoolVisualizer::OnDestroy() {
    PoolRegistry& r = Registry();
    // A newer visualizer may already be registered when an old one is destroyed, and its pools
    // must survive. An empty reference does not stop the cleanup, since it can be this very object
    // that is going away.
    if (r.poolVisualizer.Get() != this && r.poolVisualizer) return;
    // "Pools" goes with its scene: so do the pools.
    r.availablePools.clear();
    r.poolHolder = nullptr;
    r.poolVisualizer = nullptr;
}

void PoolManager::Initialize() {
    PoolRegistry& r = Registry();
    SceneObject* pools = SceneObject::Find("Pools");
    if (!pools) pools = SceneObject::Create("Pools");
    r.poolHolder = pools;
    r.poolVisualizer = pools->AddComponent<PoolVisualizer>();
    r.availablePools.clear();
}

PoolData* PoolManager::CreatePool(const std::string& path, const std::string& templateName, int amount) {
    auto pool = std::make_shared<PoolData>();
    pool->Initialize(path, templateName, amount);
    PoolRegistry& r = Registry();
    // The key is the bare template name without its path, so a second pool of the same name
    // replaces the first in the registry. The visualizer's list still shares ownership of the
    // replaced one, which keeps pointers to it valid for as long as that list exists.
    r.availablePools[templateName] = pool;
    if (PoolVisualizer* v = r.poolVisualizer.Get()) v->allPoolData.push_back(pool);
    return pool.get();
}

bool PoolManager::DoesPoolExist(const std::string& poolName) {
    return Registry().availablePools.count(poolName) != 0;
}

PoolData* PoolManager::Pool(const std::string& poolName) {
    auto& pools = Registry().availablePools;
    auto it = pools.find(poolName);
    return it == pools.end() ? nullptr : it->second.get();
}

SceneObject* PoolManager::GetObjectFromPool(const std::string& poolName) {
    // Null has two meanings for the caller: no pool of that name, or a pool with nothing to hand
    // out.
    if (PoolData* pool = Pool(poolName)) return pool->GetObject();
    if (Registry().debug)
        engine::Log::Print(
            "[PoolManager] GetObjectFromPool. This is a last resort fallback! There is no pool with this "
            "name: " +
            poolName);
    return nullptr;
}

void PoolManager::ReturnObjectToPool(const std::string& poolName, SceneObject* object) {
    // The pool is chosen by the given name alone; the object is not checked against it, so the
    // caller must pass the name it was taken under.
    if (PoolData* pool = Pool(poolName)) {
        pool->ReturnObject(object);
        return;
    }
    if (Registry().debug)
        engine::Log::Print(
            "[PoolManager] ReturnObjectToPool. This is a last resort fallback! There is no pool with this "
            "name: " +
            poolName + ". This object will be destroyed instead.");
    if (object) engine::Destroy(object);
}

SceneObject* PoolManager::poolHolder() {
    return Registry().poolHolder.Get();
}
PoolVisualizer* PoolManager::poolVisualizer() {
    return Registry().poolVisualizer.Get();
}
void PoolManager::SetDebug(bool on) {
    Registry().debug = on;
}
