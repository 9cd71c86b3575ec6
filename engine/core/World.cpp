/*
 * Runs the life of scenes, objects and components. A component that becomes active gets Awake and
 * OnEnable at once, waits in the start queue for RunStartPhase, and is then filed in the list of
 * each phase whose hook it has, which RunPhase walks. Disabling takes it out of those lists, and
 * destroying disables first, then runs OnDestroy, then frees. Hooks may add, disable or destroy
 * almost anything, so the walks go over snapshots of Refs or lists with nulled slots, and state is
 * checked again after each hook.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Context.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/time/Timer.h"

namespace engine {

namespace {
struct CurrentWorld {
    World* instance = nullptr;
};
// Returns a reference to the context's slot, so the constructor and destructor can assign through
// it.
World*& CurrentOne() {
    return Context::Current().Get<CurrentWorld>().instance;
}

// Lists parents before children, in sibling order. The entries are Refs, so one whose object dies
// during a later walk reads as null.
void CollectSubtree(SceneObject& root, std::vector<Ref<SceneObject>>& out) {
    out.emplace_back(&root);
    for (const auto& ch : root.children()) CollectSubtree(*ch, out);
}

void CollectComponents(SceneObject& o, std::vector<Ref<Component>>& out) {
    for (const auto& c : o.components()) out.emplace_back(c.get());
}
}  // namespace

World::World() {
    assert(!CurrentOne() && "one World at a time");
    CurrentOne() = this;
}

World::~World() {
    // Torn down while still registered, so hooks run by it can still reach this world through
    // Current().
    Teardown();
    if (CurrentOne() == this) CurrentOne() = nullptr;
}

World* World::Current() {
    return CurrentOne();
}

// ---------------------------------------------------------------- scenes

Scene* World::CreateScene(std::string name, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->buildIndex_ = buildIndex;
    scene->loaded_ = true;
    scenes_.push_back(std::move(scene));
    Scene* s = scenes_.back().get();
    // The first scene created becomes the active one; later ones do so only through SetActiveScene
    // or when the active scene is unloaded.
    if (!activeScene_) activeScene_ = s;
    return s;
}

void World::SetActiveScene(Scene* scene) {
    if (scene && scene->loaded_) activeScene_ = scene;
}

// Made on first use and kept out of `scenes_`, so FindScene does not find it and AllScenes lists
// it last.
Scene* World::dontDestroyScene() {
    if (!dontDestroy_) {
        dontDestroy_ = std::make_unique<Scene>();
        dontDestroy_->name_ = "DontDestroyOnLoad";
        dontDestroy_->loaded_ = true;
    }
    return dontDestroy_.get();
}

Scene* World::FindScene(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

std::vector<Scene*> World::AllScenes() const {
    std::vector<Scene*> all;
    for (const auto& s : scenes_) all.push_back(s.get());
    if (dontDestroy_) all.push_back(dontDestroy_.get());
    return all;
}

void World::UnloadScene(Scene* scene) {
    if (!scene) return;
    std::vector<SceneObject*> roots;
    // Copied because DestroyObjects erases from `roots_` as it goes.
    for (const auto& r : scene->roots_) roots.push_back(r.get());
    DestroyObjects(roots);
    scene->loaded_ = false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    if (it != scenes_.end()) {
        // Holds the scene after it leaves `scenes_`, since objects still in it point to it through
        // `scene_`.
        std::unique_ptr<Scene> keep = std::move(*it);
        scenes_.erase(it);
        if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
        // Objects created during OnDestroy into this scene die with it.
        while (!keep->roots_.empty()) {
            std::vector<SceneObject*> late;
            for (const auto& r : keep->roots_) late.push_back(r.get());
            DestroyObjects(late);
        }
    }
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAdded(Component& c) {
    SceneObject* o = c.owner_;
    if (o && o->activeInHierarchy_) EnableIfReady(c);
}

// Brings a component as far towards running as its state allows; calling it again does nothing
// new. Both flags are set before their hook runs, so a hook that leads back here cannot run itself
// twice.
void World::EnableIfReady(Component& c) {
    Ref<Component> alive(&c);
    SceneObject* o = c.owner_;
    if (!o || c.destroying_ || !o->activeInHierarchy_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        detail::Guard(o, "Awake", [&] { c.Awake(); });
        // Awake may have destroyed the component or deactivated its object; `alive` is tested
        // first because `c` may be gone.
        if (!alive || c.destroying_ || !o->activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        detail::Guard(o, "OnEnable", [&] { c.OnEnable(); });
        if (!alive || !c.enableCalled_) return;
        if (!c.started_) {
            // A component switched on, off and on again before its Start gets OnEnable twice but
            // has one queue entry, and so one Start.
            if (!c.startQueued_) {
                c.startQueued_ = true;
                startQueue_.emplace_back(&c);
            }
        } else {
            // Start has already run, so a component enabled again goes straight back into its
            // phases, at the end of each list.
            File(c);
        }
    }
}

void World::Disable(Component& c) {
    // `enableCalled_` pairs the hooks: OnDisable runs only after an OnEnable, and once for each.
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    Unfile(c);
    detail::Guard(c.owner_, "OnDisable", [&] { c.OnDisable(); });
}

void World::OnEnabledChanged(Component& c) {
    if (c.enabled_)
        EnableIfReady(c);
    else
        Disable(c);
}

void World::OnSubtreeActivated(SceneObject& root) {
    std::vector<Ref<SceneObject>> objects;
    CollectSubtree(root, objects);
    std::vector<Ref<Component>> comps;
    for (auto& ref : objects) {
        // A hook run earlier in this walk may have destroyed or deactivated the object, and a
        // child with its own activeSelf off was never active.
        SceneObject* o = ref.Get();
        if (!o || !o->activeInHierarchy_) continue;
        comps.clear();
        CollectComponents(*o, comps);
        for (auto& cr : comps)
            if (Component* c = cr.Get()) EnableIfReady(*c);
    }
}

void World::OnSubtreeDeactivated(SceneObject& root) {
    std::vector<Ref<SceneObject>> objects;
    CollectSubtree(root, objects);
    std::vector<Ref<Component>> comps;
    for (auto& ref : objects) {
        SceneObject* o = ref.Get();
        if (!o || o->activeInHierarchy_) continue;
        comps.clear();
        CollectComponents(*o, comps);
        for (auto& cr : comps) {
            Component* c = cr.Get();
            if (!c) continue;
            // Routines stop when the object goes inactive; OnEnabledChanged, which switches off a
            // single component, does not stop them.
            routines_.StopOwnedBy(c);
            Disable(*c);
        }
    }
}

void World::File(Component& c) {
    if (c.filed_) return;
    c.filed_ = true;
    // Must follow the order of the Phase values, since the index picks both the list and the
    // component's slot. Filing order is also the order in which hooks run.
    static constexpr uint32_t kBits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
    for (int p = 0; p < 3; ++p) {
        if (!(c.hookMask_ & kBits[p])) continue;
        c.phaseSlot_[p] = static_cast<int32_t>(phases_[p].items.size());
        phases_[p].items.push_back(&c);
    }
}

void World::Unfile(Component& c) {
    if (!c.filed_) return;
    c.filed_ = false;
    for (int p = 0; p < 3; ++p) {
        int32_t slot = c.phaseSlot_[p];
        if (slot < 0) continue;
        // Nulled and not erased, because RunPhase may be walking this list and the other
        // components' slots must stay right. Unfiling B from [A, B, C] leaves [A, null, C];
        // CompactPhase later makes it [A, C] and changes C's slot from 2 to 1.
        phases_[p].items[static_cast<size_t>(slot)] = nullptr;
        phases_[p].dirty = true;
        c.phaseSlot_[p] = -1;
    }
}

void World::CompactPhase(Phase phase) {
    PhaseList& list = phases_[phase];
    if (!list.dirty) return;
    size_t w = 0;
    for (size_t r = 0; r < list.items.size(); ++r) {
        Component* c = list.items[r];
        if (!c) continue;
        c->phaseSlot_[phase] = static_cast<int32_t>(w);
        list.items[w++] = c;
    }
    list.items.resize(w);
    list.dirty = false;
}

void World::CallDelayed(Component* owner, float seconds, std::function<void()> fn) {
    // The Ref ties the call to its owner: when the owner is gone by the due time, RunDelayedCalls
    // drops the call.
    delayedCalls_.push_back({Time::time() + seconds, Ref<Component>(owner), std::move(fn)});
}

// ---------------------------------------------------------------- destroy

void World::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // A delay of zero or less goes straight to the queue that RunDeferredDestroys empties.
    if (delaySeconds > 0)
        delayedDestroys_.push_back({Time::time() + delaySeconds, Ref<Object>(object)});
    else
        destroyQueue_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        DestroyObjects({o});
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Warning("a Transform cannot be destroyed; destroy its object", c->owner_);
            return;
        }
        DestroyComponentNow(*c);
    }
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    // OnDisable or OnDestroy may free the component, so `alive` is tested before each further use
    // of `c`.
    Ref<Component> alive(&c);
    routines_.StopOwnedBy(&c);
    Disable(c);
    if (alive && c.awoken_) detail::Guard(c.owner_, "OnDestroy", [&] { c.OnDestroy(); });
    if (!alive) return;
    SceneObject* o = c.owner_;
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Moved out before the erase, so the destructor runs when the list is already whole again.
        std::unique_ptr<Component> dying = std::move(*it);
        list.erase(it);
    }
}

// Hands ownership to the caller and leaves the object's own `parent_` and `scene_` as they were.
// Null when the object is not in its list.
std::unique_ptr<SceneObject> World::Detach(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void World::DestroyObjects(const std::vector<SceneObject*>& objects) {
    std::vector<Ref<SceneObject>> roots;
    std::vector<Ref<SceneObject>> all;
    for (SceneObject* o : objects) {
        // An object already being destroyed is skipped, so a hook that destroys it again, or a
        // child listed after its parent, does not start a second pass.
        if (!o || o->destroying_) continue;
        roots.emplace_back(o);
        size_t first = all.size();
        CollectSubtree(*o, all);
        // The whole subtree is marked before any hook runs, so hooks see IsDestroying() on all of
        // it.
        for (size_t i = first; i < all.size(); ++i) all[i]->destroying_ = true;
    }
    std::vector<Ref<Component>> comps;
    // Every OnDisable first, then every OnDestroy.
    for (auto& ref : all) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        comps.clear();
        CollectComponents(*o, comps);
        for (auto& cr : comps) {
            Component* c = cr.Get();
            if (!c) continue;
            c->destroying_ = true;
            routines_.StopOwnedBy(c);
            Disable(*c);
        }
        // From here OnComponentAdded does not enable a component that a later hook adds to this
        // object.
        o->activeInHierarchy_ = false;
    }
    for (auto& ref : all) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        comps.clear();
        CollectComponents(*o, comps);
        for (auto& cr : comps) {
            Component* c = cr.Get();
            // OnDestroy goes only to components that had Awake; one whose object was never active
            // gets neither.
            if (c && c->awoken_) detail::Guard(o, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    // Freed only after all hooks have run, so an OnDestroy can still reach other objects of the
    // same batch.
    for (auto& ref : roots) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        std::unique_ptr<SceneObject> owned = Detach(*o);
        owned.reset();  // frees the subtree and clears its handles
    }
}

void World::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->parent_) {
        Log::Warning("only root objects can be kept across scene loads", object);
        return;
    }
    Scene* target = dontDestroyScene();
    if (object->scene_ == target) return;
    std::unique_ptr<SceneObject> owned = Detach(*object);
    if (!owned) return;
    // Each object holds its own scene pointer, so the whole subtree is updated. No hooks run and
    // the active flags stay as they are.
    std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
        o.scene_ = target;
        for (auto& ch : o.children_) setScene(*ch);
    };
    setScene(*owned);
    target->roots_.push_back(std::move(owned));
}

// ---------------------------------------------------------------- phases

void World::RunStartPhase() {
    if (startQueue_.empty()) return;
    std::vector<Ref<Component>> queue;
    // Swapped out, so components queued by a Start hook wait for the next RunStartPhase.
    queue.swap(startQueue_);
    for (auto& ref : queue) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared before the checks below: a component skipped because it is disabled can then be
        // queued again by its next enable.
        c->startQueued_ = false;
        if (c->started_ || !c->enableCalled_ || c->destroying_) continue;
        c->started_ = true;
        detail::Guard(c->owner_, "Start", [&] { c->Start(); });
        // Start may have destroyed or disabled the component. If it was disabled and enabled
        // again, it is already filed and File returns at once.
        if (ref && c->enableCalled_) File(*c);
    }
}

void World::RunPhase(Phase phase) {
    PhaseList& list = phases_[phase];
    const size_t n = list.items.size();  // components filed during the walk wait for the next one
    // Read once, so Enter and Leave go to the same probe even if a hook changes it.
    StepProbe* const probe = probe_;
    for (size_t i = 0; i < n; ++i) {
        // Indexed afresh each time, because a hook may file components and make the vector
        // reallocate.
        Component* c = list.items[i];
        if (!c) continue;
        if (probe) probe->Enter(*c);
        try {
            switch (phase) {
                case kUpdate:
                    c->Update();
                    break;
                case kFixed:
                    c->FixedUpdate();
                    break;
                case kLate:
                    c->LateUpdate();
                    break;
            }
        } catch (const std::exception& e) {
            // A failing hook is logged and the walk goes on. The slot is read again instead of
            // using `c`: it is null if the hook unfiled or destroyed its component.
            Log::Error(std::string("hook failed: ") + e.what(), list.items[i]);
        } catch (...) {
            Log::Error("hook failed", list.items[i]);
        }
        if (probe) probe->Leave(c);
    }
    CompactPhase(phase);
}

void World::RunFixedUpdate() {
    RunPhase(kFixed);
}
void World::RunUpdate() {
    RunPhase(kUpdate);
}
void World::RunLateUpdate() {
    RunPhase(kLate);
}

void World::RunDelayedCalls() {
    Timer::RunDue();
    if (delayedCalls_.empty()) return;
    const double now = Time::time();
    // Due calls are moved out before any runs, since a call may add to `delayedCalls_`; what it
    // adds waits for the next run. They run in the order they were added, not by due time: at time
    // 2, a call due at 2 but added first runs before one due at 1.5.
    std::vector<DelayedCall> due;
    for (auto it = delayedCalls_.begin(); it != delayedCalls_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = delayedCalls_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& call : due) {
        Component* owner = call.owner.Get();
        if (!owner || owner->destroying_) continue;
        detail::Guard(owner, "delayed call", call.fn);
    }
}

void World::RunDeferredDestroys() {
    if (!delayedDestroys_.empty()) {
        const double now = Time::time();
        for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
            if (it->due <= now) {
                destroyQueue_.push_back(it->target);
                it = delayedDestroys_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Destroys requested by OnDestroy hooks are handled in the same pass.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> queue;
        // An object queued twice is destroyed once: its second Ref is null by then.
        queue.swap(destroyQueue_);
        for (auto& ref : queue)
            if (Object* o = ref.Get()) DestroyImmediate(o);
    }
}

std::vector<SceneObject*> World::AllRoots() const {
    std::vector<SceneObject*> roots;
    for (Scene* s : AllScenes())
        for (const auto& r : s->roots_) roots.push_back(r.get());
    return roots;
}

void World::NotifyQuit() {
    std::vector<Ref<SceneObject>> objs;
    for (SceneObject* root : AllRoots()) CollectSubtree(*root, objs);
    std::vector<Ref<Component>> comps;
    // Components on inactive objects are included, even those that never had Awake.
    for (auto& o : objs)
        if (o) CollectComponents(*o, comps);
    for (auto& cr : comps)
        if (Component* c = cr.Get())
            detail::Guard(c->owner_, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

void World::Teardown() {
    // Anything created by OnDestroy hooks goes too (a few rounds at most).
    for (int round = 0; round < 8; ++round) {
        std::vector<SceneObject*> roots = AllRoots();
        if (roots.empty()) break;
        DestroyObjects(roots);
    }
    routines_.Clear();
    // Whatever is left after the last round is freed here without OnDisable or OnDestroy.
    scenes_.clear();
    dontDestroy_.reset();
    activeScene_ = nullptr;
    startQueue_.clear();
    destroyQueue_.clear();
    delayedDestroys_.clear();
    delayedCalls_.clear();
    for (auto& p : phases_) p = {};
}

size_t World::FiledCount(int phase) const {
    // Slots nulled by Unfile stay until the phase next runs, so the list's size alone could count
    // too many.
    const auto& items = phases_[phase].items;
    return static_cast<size_t>(
        std::count_if(items.begin(), items.end(), [](auto* c) { return c != nullptr; }));
}

}  // namespace engine
