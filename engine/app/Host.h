// Host: owns the World and the engine modules and runs the frame loop.
//
// Start-up: the build list is read, the first scene's record is made active, the start-up
// hooks run once (objects they create belong to that first scene), then the scene's file is
// built into it. One frame, in order: poll input; fixed steps at 0.02 s of game time (none
// while the time scale is 0: FixedUpdate, physics step, contact callbacks, routines waiting
// for the step); Start of new components; Update; delayed calls; routines waiting a frame or
// for time; tweens; animators and timelines; LateUpdate; render; end-of-frame routines;
// deferred destroys; pending scene loads. A step probe set on the World (benchmarks) is told
// around each module's call in these phases. Headless runs advance a fixed frame delta so runs
// repeat; runs with a window advance by the real time between frames. Shutdown:
// OnApplicationQuit everywhere, the quit hooks, then teardown (OnDisable for all, then
// OnDestroy). Every Host owns its engine modules (input, physics, audio, tweens, animation,
// rendering) from its construction; others join through AddModule. Its context holds its
// type registry: the types registered before it was made, then the engine's
// (EngineComponents.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/HostModule.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"

namespace engine {

struct HostConfig {
    bool headless = true;
    int frames = -1;                                // -1: until Application::Quit
    std::string scene;                              // first scene; empty: first of the build list
    std::string dataDir;                            // empty: $XDG_DATA_HOME/antler-havoc
    std::vector<std::filesystem::path> assetRoots;  // empty: the game's assets folder
    float frameDelta = 1.0f / 60.0f;                // headless frame delta
    uint64_t seed = 1;
    bool runStartupHooks = true;                    // tests may start without them
    // Sound: the silent backend (same state, no device) when muted, and in headless runs
    // unless soundWhenHeadless asks for the device; also when no device opens.
    bool mute = false;
    bool soundWhenHeadless = false;
    // Rendering: 0 none, 1 window, 2 offscreen (RenderBackendKind). A window that cannot open
    // leaves the run headless.
    int renderBackend = 0;
    int width = 1280, height = 720;                 // window or offscreen picture size
    std::string inputScript;                        // timed input events to replay (JSON)
    std::string screenshot;                         // capture written after frame screenshotFrame
    int screenshotFrame = -1;                       // -1: the last frame of the run (or frame 1)
};

class Host {
public:
    using Hook = std::function<void()>;

    explicit Host(HostConfig config = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* Current();
    // Start-up hooks run once per Host start, before the first scene is built. Registering
    // the same name again replaces the hook.
    static void AddStartupHook(const std::string& name, Hook hook);
    static void AddQuitHook(const std::string& name, Hook hook);

    void AddModule(std::unique_ptr<HostModule> module);
    template <class M>
    M* GetModule() const {
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }

    // Loads the first scene; false when it cannot be read.
    bool Start();
    // Starts with a scene given as JSON instead of a file (tests).
    bool StartWithScene(const Json& sceneFile, const std::string& name = "Test");
    // One frame with the configured headless delta, or `delta` seconds.
    void Step();
    void Step(float delta);
    // Start, frames until the count or a quit request (SIGINT and SIGTERM ask to quit too),
    // Shutdown. Returns the exit code: 1 when the first scene cannot be read or the run's
    // screenshot cannot be written, else 0.
    int Run();
    void Shutdown();

    World& world() { return *world_; }
    Context& context() { return *context_; }
    // Why the run cannot go ahead (an unreadable input script); empty when all is well.
    const std::string& setupError() const { return setupError_; }
    const HostConfig& config() const { return config_; }
    bool started() const { return started_; }

    static std::string DefaultDataDir();
    static std::filesystem::path DefaultAssetsDir();
    // The source assets folder, then the build's generated assets (placeholder sounds;
    // $ANTLER_GENERATED_ASSETS overrides where they are).
    static std::vector<std::filesystem::path> DefaultAssetRoots();

private:
    bool Begin(const std::string& firstScene, const Json* sceneFile);

    HostConfig config_;
    // First member, so it is made first and outlives the world and the modules.
    std::unique_ptr<Context> context_;
    Context* previousContext_ = nullptr;
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<HostModule>> modules_;
    double fixedAccumulator_ = 0;
    bool started_ = false;
    bool shutDown_ = false;
    std::string setupError_;
};

}  // namespace engine
