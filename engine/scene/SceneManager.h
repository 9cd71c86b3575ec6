// SceneManager: loads scenes by name or build index, single (replacing every loaded scene
// but the keep-across-loads one) or additive, at once or asynchronously.
//
// A plain LoadScene takes effect at the end of the current frame. LoadSceneAsync reads the
// file over the following frames; its progress climbs to 0.9 and holds there while
// allowSceneActivation is false; once allowed, the scene is activated at the end of a frame,
// progress becomes 1 and isDone true. Loads run one after another in request order. After each
// load the scene-loaded listeners run and the log names the scene. The build list comes from
// assets/build.json ({"scenes": [names...]}); scene files are assets/scenes/<Name>.json.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Json.h"

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    std::function<void()> completed;  // called once, right after the scene is activated

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    using LoadedListener = std::function<void(Scene&, LoadSceneMode)>;

    static bool LoadBuildList();  // from build.json under the asset roots
    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& BuildList();
    static int BuildIndexOf(const std::string& name);  // -1 when absent

    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Null (with a log line) when the scene is neither in the build list nor on disk.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(const std::string& name);  // at the end of the frame

    // Loads now (the host's first scene, tests). Null when the scene cannot be read.
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* LoadSceneFromJson(const Json& sceneFile, const std::string& name,
                                    LoadSceneMode mode = LoadSceneMode::Single);
    // Fills an existing empty scene record from its file (the first scene, after start-up hooks).
    static bool PopulateScene(Scene& scene);
    static bool PopulateScene(Scene& scene, const Json& sceneFile);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static bool IsLoading();  // a load is requested or running

    static int AddSceneLoaded(LoadedListener listener);  // returns a token
    static void RemoveSceneLoaded(int token);

    // Host side: advance pending loads (end of frame) and forget everything (new Host).
    static void ProcessPendingLoads();
    static void Reset();
};

}  // namespace engine
