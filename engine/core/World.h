// World: the live state of the game's objects: loaded scenes, the lifecycle queues (start,
// destroy), the per-frame hook lists, routines and delayed calls.
//
// One World exists at a time, owned by the Host (engine/app/Host.h), which drives its phases
// in frame order. Every hook call is guarded: a hook that throws is logged with its object's
// name and the walk goes on with the next component.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/StepProbe.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

class Component;
class SceneObject;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // ---- scenes ----
    Scene* CreateScene(std::string name, int buildIndex);
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene);
    Scene* dontDestroyScene();  // created on first use
    // Loaded scenes in load order, without the keep-across-loads scene.
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* FindScene(const std::string& name) const;
    // Destroys every object of the scene now (OnDisable for all, then OnDestroy) and drops it.
    void UnloadScene(Scene* scene);
    // Every loaded scene, the keep-across-loads one last.
    std::vector<Scene*> AllScenes() const;
    std::vector<SceneObject*> AllRoots() const;

    // ---- lifecycle services used by SceneObject and Component ----
    void Destroy(Object* object, float delaySeconds);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(SceneObject* object);
    void OnComponentAdded(Component& c);
    void OnEnabledChanged(Component& c);
    void OnSubtreeActivated(SceneObject& root);
    void OnSubtreeDeactivated(SceneObject& root);
    RoutineScheduler& routines() { return routines_; }
    void CallDelayed(Component* owner, float seconds, std::function<void()> fn);

    // ---- frame phases, in the order the Host runs them ----
    void RunStartPhase();
    void RunFixedUpdate();
    void RunUpdate();
    void RunDelayedCalls();
    void RunLateUpdate();
    void RunDeferredDestroys();
    // OnApplicationQuit on every live component.
    void NotifyQuit();
    // Destroys everything (OnDisable for all, then OnDestroy for all).
    void Teardown();

    size_t FiledCount(int phase) const;  // components in a per-frame list (for tests)

    // The watcher of the frame's parts (none by default); the caller keeps it alive while set.
    void SetStepProbe(StepProbe* probe) { probe_ = probe; }
    StepProbe* stepProbe() const { return probe_; }

private:
    struct PhaseList {
        std::vector<Component*> items;
        bool dirty = false;
    };
    enum Phase { kUpdate = 0, kFixed = 1, kLate = 2 };

    void EnableIfReady(Component& c);
    void Disable(Component& c);
    void File(Component& c);
    void Unfile(Component& c);
    void RunPhase(Phase phase);
    void CompactPhase(Phase phase);
    // Disables, then destroys, then frees the given objects (each with its subtree).
    void DestroyObjects(const std::vector<SceneObject*>& objects);
    void DestroyComponentNow(Component& c);
    std::unique_ptr<SceneObject> Detach(SceneObject& o);

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> dontDestroy_;
    Scene* activeScene_ = nullptr;
    PhaseList phases_[3];
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    struct DelayedDestroy {
        double due;
        Ref<Object> target;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    struct DelayedCall {
        double due;
        Ref<Component> owner;
        std::function<void()> fn;
    };
    std::vector<DelayedCall> delayedCalls_;
    RoutineScheduler routines_;
    StepProbe* probe_ = nullptr;
};

}  // namespace engine
