// Named pools of scene objects made from templates, all built when the scene starts.
//
// Every pool sits under the scene object "Pools" in its own holder ("<name>_Pool"), which is
// inactive, so a free object is inactive through its parent. Taking moves an object to the
// scene root and activates it; returning strips every component a caller added (all but the
// kinds in `ignoreComponents`), resets it under the holder and deactivates it. An empty pool
// takes back its oldest object in use (`forceReturn`) unless it may grow (`allowNew`).
//
// Beyond that: a second return of a free object is ignored (it would be handed out twice); a
// pool whose template failed to load holds nothing and hands out null; stripped components
// are disabled at once, so they get no hook in the frame before they are destroyed; and the
// registry forgets its pools when "Pools" goes with its scene.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"

class PoolData {
public:
    std::string templateName;
    engine::Ref<engine::SceneObject> holder;
    std::vector<engine::Ref<engine::SceneObject>> freeObjects;   // the first is handed out first
    std::vector<engine::Ref<engine::SceneObject>> inUseObjects;  // oldest first
    bool allowNew = false;
    bool forceReturn = true;
    engine::Ref<engine::SceneObject> source;
    engine::Ref<engine::SceneObject> lastClone;
    std::vector<std::string> ignoreComponents{"Transform", "MeshFilter", "MeshRenderer", "ParticleSystem",
                                              "Rigidbody"};

    void Initialize(const std::string& path, const std::string& templateName, int amount);
    engine::SceneObject* CreateObject(engine::SceneObject* sourceObject);
    engine::SceneObject* GetObject();
    void ReturnObject(engine::SceneObject* object);

private:
    void DropDead();  // forgets objects destroyed behind the pool's back
};

// On "Pools": every pool made in the scene, for inspection.
class PoolVisualizer : public engine::Component {
public:
    static void Describe(engine::Schema<PoolVisualizer>&) {}
    std::vector<std::shared_ptr<PoolData>> allPoolData;
    void OnDestroy() override;
};

class PoolManager {
public:
    // Finds or makes "Pools", puts a visualizer on it and starts an empty registry.
    static void Initialize();
    static PoolData* CreatePool(const std::string& path, const std::string& templateName, int amount);
    static bool DoesPoolExist(const std::string& poolName);
    static engine::SceneObject* GetObjectFromPool(const std::string& poolName);
    // Without a pool of that name the object is destroyed.
    static void ReturnObjectToPool(const std::string& poolName, engine::SceneObject* object);

    static engine::SceneObject* poolHolder();
    static PoolVisualizer* poolVisualizer();
    static PoolData* Pool(const std::string& poolName);  // null when there is none
    static void SetDebug(bool on);
};
