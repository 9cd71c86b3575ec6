/*
 * Queues scene loads and unloads and carries them out when the host calls ProcessPendingLoads.
 * Requests only check the name and append to the State held in the current Context; the World is
 * changed later, from the front of the queue. Every load that gets its file ends in Activate,
 * which replaces or adds scenes, builds the content and then tells the listeners. LoadSceneNow and
 * LoadSceneFromJson go straight to Activate, while PopulateScene fills a scene that already
 * exists.
 */
#include "engine/scene/SceneManager.h"

#include <deque>
#include <map>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"

namespace engine {

namespace {
struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;  // null for a plain LoadScene
    // 0 means the file is not read yet, 1 that it is read, 2 that it is ready to activate. A load
    // held back by allowSceneActivation stays at 2.
    int stage = 0;                       // async: frames spent so far
    // Borrowed from Resources and kept from the reading stage until activation, so it must stay
    // valid over those frames.
    const Json* file = nullptr;
};
struct PendingUnload {
    // Holds a name, not a pointer: the scene is looked up only when the request is carried out.
    std::string name;
};
struct State {
    std::vector<std::string> buildList;
    std::deque<PendingLoad> loads;
    std::vector<PendingUnload> unloads;
    std::map<int, SceneManager::LoadedListener> listeners;
    int nextToken = 1;
};
State& S() {
    return Context::Current().Get<State>();
}

std::string SceneFile(const std::string& name) { return "scenes/" + name + ".json"; }

const Json* ReadSceneFile(const std::string& name) {
    std::string error;
    const Json* j = Resources::LoadJson(SceneFile(name), &error);
    if (!j) Log::Error("cannot load scene \"" + name + "\": " + error);
    return j;
}

void NotifyLoaded(Scene& scene, LoadSceneMode mode) {
    Log::Info("Loaded scene " + scene.name());
    // Copy: a listener may subscribe or unsubscribe.
    auto listeners = S().listeners;
    // Listeners run in token order, which is the order they subscribed. One removed during this
    // loop is still called this time, and one added waits for the next load.
    for (auto& [token, fn] : listeners)
        if (fn) fn(scene, mode);
}

// Shared last step of the loading paths. Returns null without a World; otherwise the new scene,
// already built and announced.
Scene* Activate(const std::string& name, LoadSceneMode mode, const Json& file) {
    World* w = World::Current();
    if (!w) return nullptr;
    if (mode == LoadSceneMode::Single) {
        // The pointers are gathered first so that the unloading loop does not walk the World's own
        // list while scenes leave it.
        std::vector<Scene*> old;
        for (const auto& s : w->scenes()) old.push_back(s.get());
        for (Scene* s : old) w->UnloadScene(s);
    }
    Scene* scene = w->CreateScene(name, SceneManager::BuildIndexOf(name));
    // Done before building, so the new scene is already the active one while its objects are made.
    // An additive load leaves the active scene as it was.
    if (mode == LoadSceneMode::Single) w->SetActiveScene(scene);
    SceneBuilder b;
    b.BuildScene(file, scene, SceneFile(name));
    b.Finish();
    NotifyLoaded(*scene, mode);
    return scene;
}

// Outside the build list only a plain name of a file in scenes/ will do (tests load their own
// scenes); a path ("../build") never names a scene.
bool SceneExists(const std::string& name) {
    // A listed name is accepted without looking for its file; a missing file is reported when the
    // load reads it.
    if (SceneManager::BuildIndexOf(name) >= 0) return true;
    // Separators are refused because the name is pasted into a path: "../build" would give
    // "scenes/../build.json".
    const bool plain =
        !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
    return plain && Resources::Locate(SceneFile(name)).has_value();
}
}  // namespace

bool SceneManager::LoadBuildList() {
    std::string error;
    const Json* j = Resources::LoadJson("build.json", &error);
    // The key is checked before indexing because operator[] on a const Json must not be given an
    // absent key. On failure the previous build list stays.
    if (!j || !j->is_object() || !j->contains("scenes") || !(*j)["scenes"].is_array()) {
        Log::Error("build list: " + (error.empty() ? std::string("build.json needs a \"scenes\" list") : error));
        return false;
    }
    std::vector<std::string> names;
    for (const Json& n : (*j)["scenes"])
        if (n.is_string()) names.push_back(n.get<std::string>());
    SetBuildList(std::move(names));
    return true;
}

void SceneManager::SetBuildList(std::vector<std::string> names) { S().buildList = std::move(names); }
const std::vector<std::string>& SceneManager::BuildList() { return S().buildList; }

// With duplicate names the first position wins. Activate passes the -1 of an unlisted scene on to
// CreateScene.
int SceneManager::BuildIndexOf(const std::string& name) {
    const auto& list = S().buildList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!SceneExists(name)) {
        Log::Error("scene \"" + name + "\" is not in the build list");
        return;
    }
    S().loads.push_back({name, mode, nullptr, 0, nullptr});
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const auto& list = S().buildList;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    // The index becomes a name at request time, so changing the build list later does not redirect
    // a queued load.
    LoadScene(list[static_cast<size_t>(buildIndex)], mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!SceneExists(name)) {
        Log::Error("scene \"" + name + "\" is not in the build list");
        return nullptr;
    }
    auto op = std::shared_ptr<AsyncOperation>(new AsyncOperation());
    S().loads.push_back({name, mode, op, 0, nullptr});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const auto& list = S().buildList;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("no scene at build index " + std::to_string(buildIndex));
        return nullptr;
    }
    return LoadSceneAsync(list[static_cast<size_t>(buildIndex)], mode);
}

void SceneManager::UnloadScene(const std::string& name) { S().unloads.push_back({name}); }

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    // The file is read before anything is unloaded, so an unreadable one leaves the current scenes
    // in place.
    const Json* j = ReadSceneFile(name);
    return j ? Activate(name, mode, *j) : nullptr;
}

Scene* SceneManager::LoadSceneFromJson(const Json& sceneFile, const std::string& name, LoadSceneMode mode) {
    return Activate(name, mode, sceneFile);
}

bool SceneManager::PopulateScene(Scene& scene) {
    const Json* j = ReadSceneFile(scene.name());
    return j && PopulateScene(scene, *j);
}

// Neither unloads other scenes nor changes the active one, yet listeners are told Single.
bool SceneManager::PopulateScene(Scene& scene, const Json& sceneFile) {
    SceneBuilder b;
    b.BuildScene(sceneFile, &scene, SceneFile(scene.name()));
    b.Finish();
    NotifyLoaded(scene, LoadSceneMode::Single);
    return true;
}

Scene* SceneManager::GetActiveScene() {
    World* w = World::Current();
    return w ? w->activeScene() : nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    World* w = World::Current();
    if (!w || !scene || !scene->isLoaded()) return false;
    w->SetActiveScene(scene);
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    World* w = World::Current();
    return w ? w->FindScene(name) : nullptr;
}

int SceneManager::sceneCount() {
    World* w = World::Current();
    return w ? static_cast<int>(w->scenes().size()) : 0;
}

Scene* SceneManager::GetSceneAt(int index) {
    World* w = World::Current();
    if (!w || index < 0 || index >= static_cast<int>(w->scenes().size())) return nullptr;
    return w->scenes()[static_cast<size_t>(index)].get();
}

bool SceneManager::IsLoading() { return !S().loads.empty(); }

int SceneManager::AddSceneLoaded(LoadedListener listener) {
    // Reset does not rewind the counter, so a token from before it cannot remove a listener added
    // afterwards.
    int token = S().nextToken++;
    S().listeners.emplace(token, std::move(listener));
    return token;
}

void SceneManager::RemoveSceneLoaded(int token) { S().listeners.erase(token); }

void SceneManager::ProcessPendingLoads() {
    State& s = S();
    World* w = World::Current();
    // Without a World the requests stay queued for a later call.
    if (!w) return;
    if (!s.unloads.empty()) {
        // Moved out first, so an unload requested while these run waits for the next call. Unloads
        // go before all loads: LoadScene("B") followed by UnloadScene("B") in one frame still
        // loads B.
        auto unloads = std::move(s.unloads);
        s.unloads.clear();
        for (auto& u : unloads) w->UnloadScene(w->FindScene(u.name));
    }
    // Plain loads at the front of the queue complete now; an async load advances one stage.
    while (!s.loads.empty()) {
        PendingLoad& load = s.loads.front();
        if (!load.op) {
            // Taken off the queue before loading, since the load runs listeners that may queue
            // more; load is invalid after the pop. A plain load queued by a listener can complete
            // in this same loop.
            PendingLoad now = std::move(load);
            s.loads.pop_front();
            LoadSceneNow(now.name, now.mode);
            continue;
        }
        AsyncOperation& op = *load.op;
        if (load.stage == 0) {
            load.file = ReadSceneFile(load.name);
            if (!load.file) {
                // A failed read finishes the operation without calling completed, so isDone alone
                // does not prove that the scene exists. The next request is handled in the same
                // call.
                op.done_ = true;
                op.progress_ = 1;
                s.loads.pop_front();
                continue;
            }
            load.stage = 1;
            op.progress_ = 0.45f;
            break;
        }
        // Falls through to the activation below, so an allowed load needs two calls: the first
        // reads the file (0.45), the second passes 0.9 and activates.
        if (load.stage == 1) {
            load.stage = 2;
            op.progress_ = 0.9f;
        }
        // A held load stays at the front and blocks every later request, plain ones included.
        if (!op.allowSceneActivation) break;
        PendingLoad ready = std::move(load);
        s.loads.pop_front();
        Activate(ready.name, ready.mode, *ready.file);
        // Progress and done are set before completed runs, so the callback sees a finished
        // operation. The scene-loaded listeners, called inside Activate, still see it unfinished.
        ready.op->progress_ = 1;
        ready.op->done_ = true;
        if (ready.op->completed) ready.op->completed();
        break;  // one asynchronous activation per frame
    }
}

// The build list is kept, so it need not be loaded again.
void SceneManager::Reset() {
    State& s = S();
    s.loads.clear();
    s.unloads.clear();
    s.listeners.clear();
}

}  // namespace engine
