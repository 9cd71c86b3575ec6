#include "engine/app/Host.h"

#include <cassert>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>

#include "engine/anim/AnimModule.h"
#include "engine/app/EngineComponents.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Context.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/camera/CameraKitModule.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/save/PreferenceStore.h"
#include "engine/save/SaveFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/UiModule.h"

#ifndef ANTLER_ASSETS_DIR
#define ANTLER_ASSETS_DIR "assets"
#endif
#ifndef ANTLER_GENERATED_ASSETS_DIR
#define ANTLER_GENERATED_ASSETS_DIR ""
#endif

namespace engine {

namespace {
Host* g_host = nullptr;
// Kept in registration order; std::map by name would reorder them. Hooks added before the Host
// is made serve it; one added while a Host runs dies with that Host.
struct Hooks {
    std::vector<std::pair<std::string, Host::Hook>> startup, quit;
};
std::vector<std::pair<std::string, Host::Hook>>& StartupHooks() {
    return Context::Current().GetInherited<Hooks>().startup;
}
std::vector<std::pair<std::string, Host::Hook>>& QuitHooks() {
    return Context::Current().GetInherited<Hooks>().quit;
}
void Put(std::vector<std::pair<std::string, Host::Hook>>& list, const std::string& name, Host::Hook hook) {
    for (auto& [n, h] : list)
        if (n == name) {
            h = std::move(hook);
            return;
        }
    list.emplace_back(name, std::move(hook));
}
constexpr int kMaxFixedStepsPerFrame = 16;

// Calls `phase` on every module in order, with the step probe (if any) told around each.
template <class F>
void EachModule(const std::vector<std::unique_ptr<HostModule>>& modules, StepProbe* probe, F&& phase) {
    for (const auto& m : modules) {
        if (probe) probe->Enter(*m);
        phase(*m);
        if (probe) probe->Leave(*m);
    }
}

// SIGINT and SIGTERM only raise this flag; the frame loop sees it and quits the normal way,
// so the quit-time saves are written.
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void OnStopSignal(int) {
    g_stopSignal = 1;
}

// Catches the stop signals for the length of a run and gives back the previous handlers.
class StopSignals {
public:
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sa.sa_flags = SA_RESETHAND;  // a second signal ends a run that hangs on its way out
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {
    }, oldTerm_{};
};
}  // namespace

Host::Host(HostConfig config) : config_(std::move(config)), context_(std::make_unique<Context>()) {
    assert(!g_host && "one Host at a time");
    g_host = this;
    // The types registered before this Host (the game's, in the context in force until now)
    // join its own registry, made first so it outlives every block that may hold a type name.
    const TypeRegistry& before = TypeRegistry::Current();
    previousContext_ = context_->MakeCurrent();
    TypeRegistry& types = context_->Get<TypeRegistry>();
    types.AddAll(before);
    Time::Reset();
    Application::Mutable() = {};
    Application::Mutable().headless = config_.headless;
    Application::Mutable().dataPath = config_.dataDir.empty() ? DefaultDataDir() : config_.dataDir;
    // Stores are read again from the (possibly new) data folder; output levels start neutral.
    SaveFile::Forget();
    PreferenceStore::Forget();
    QualitySettings::Reset();
    Random::InitState(config_.seed);
    SceneManager::Reset();
    Resources::SetRoots(config_.assetRoots.empty() ? DefaultAssetRoots() : config_.assetRoots);
    RegisterEngineComponents(types);
    world_ = std::make_unique<World>();

    // Rendering first: input reads the window's devices only when a window is open.
    auto kind = static_cast<RenderBackendKind>(std::clamp(config_.renderBackend, 0, 2));
    auto render = std::make_unique<RenderModule>(kind, config_.width, config_.height);
    bool window = render->backend() == RenderBackendKind::Window;
    if (kind == RenderBackendKind::Window && !window) {
        // Headless from here; a run that would last until the window closed stops after 600 frames.
        Log::Warning("running headless");
        config_.headless = true;
        if (config_.frames < 0) config_.frames = 600;
        Application::Mutable().headless = true;
    }
    if (!config_.screenshot.empty()) {
        int frame = config_.screenshotFrame > 0 ? config_.screenshotFrame
                    : config_.frames > 0        ? config_.frames
                                                : 1;
        render->CaptureAtFrame(config_.screenshot, static_cast<uint64_t>(frame));
    }
    auto input = std::make_unique<InputModule>(window);
    if (!config_.inputScript.empty()) {
        std::string error;
        if (!input->LoadScript(config_.inputScript, error)) setupError_ = "input script: " + error;
    }
    AddModule(std::move(input));
    AddModule(std::make_unique<PhysicsModule>());  // every host steps physics
    // After the render choice: a window that failed leaves the run headless, hence silent.
    AddModule(
        std::make_unique<AudioModule>(config_.mute || (config_.headless && !config_.soundWhenHeadless)));
    AddModule(std::make_unique<TweenEngine>());
    AddModule(std::make_unique<NavModule>());  // the crowd steps after the tweens, before the animators
    AddModule(std::make_unique<AnimModule>());
    AddModule(std::make_unique<CameraKitModule>());  // virtual cameras drive the camera before it renders
    // After input (pointers read this frame's devices), before the renderer (it draws the UI).
    AddModule(std::make_unique<UiModule>());
    AddModule(std::move(render));
}

Host::~Host() {
    Shutdown();
    world_.reset();
    modules_.clear();
    context_.reset();
    Context::Restore(previousContext_);
    if (g_host == this) g_host = nullptr;
}

Host* Host::Current() {
    return g_host;
}

void Host::AddStartupHook(const std::string& name, Hook hook) {
    Put(StartupHooks(), name, std::move(hook));
}
void Host::AddQuitHook(const std::string& name, Hook hook) {
    Put(QuitHooks(), name, std::move(hook));
}

void Host::AddModule(std::unique_ptr<HostModule> module) {
    modules_.push_back(std::move(module));
}

std::string Host::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (std::filesystem::path(xdg) / "antler-havoc").string();
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home && *home ? home : ".") / ".local/share/antler-havoc").string();
}

std::filesystem::path Host::DefaultAssetsDir() {
    if (const char* env = std::getenv("ANTLER_ASSETS"); env && *env) return env;
    return ANTLER_ASSETS_DIR;
}

std::vector<std::filesystem::path> Host::DefaultAssetRoots() {
    std::vector<std::filesystem::path> roots{DefaultAssetsDir()};
    if (const char* env = std::getenv("ANTLER_GENERATED_ASSETS"); env && *env)
        roots.emplace_back(env);
    else if (*ANTLER_GENERATED_ASSETS_DIR)
        roots.emplace_back(ANTLER_GENERATED_ASSETS_DIR);
    return roots;
}

bool Host::Start() {
    if (started_) return true;
    SceneManager::LoadBuildList();
    std::string first = config_.scene;
    if (!first.empty() && SceneManager::BuildIndexOf(first) < 0) {
        started_ = true;
        Log::Error("cannot load scene \"" + first + "\": not a scene of the build list");
        return false;
    }
    if (first.empty() && !SceneManager::BuildList().empty()) first = SceneManager::BuildList().front();
    if (first.empty()) {
        started_ = true;
        Log::Error("no first scene: the build list is empty and no --scene was given");
        return false;
    }
    return Begin(first, nullptr);
}

bool Host::StartWithScene(const Json& sceneFile, const std::string& name) {
    if (started_) return false;
    // Scene names handed over in data are checked against the build list, so it is known here too.
    if (Resources::Locate("build.json")) SceneManager::LoadBuildList();
    return Begin(name, &sceneFile);
}

bool Host::Begin(const std::string& first, const Json* sceneFile) {
    started_ = true;
    std::error_code ec;
    std::filesystem::create_directories(Application::persistentDataPath(), ec);
    if (ec)
        Log::Warning("cannot create the data folder " + Application::persistentDataPath() + ": " +
                     ec.message());
    if (!sceneFile && !Resources::Locate("scenes/" + first + ".json")) {
        Log::Error("cannot load scene \"" + first + "\": no file scenes/" + first + ".json");
        return false;
    }
    Scene* scene = world_->CreateScene(first, SceneManager::BuildIndexOf(first));
    world_->SetActiveScene(scene);
    if (config_.runStartupHooks)
        for (auto& [name, hook] : StartupHooks()) detail::Guard(nullptr, name.c_str(), hook);
    bool ok =
        sceneFile ? SceneManager::PopulateScene(*scene, *sceneFile) : SceneManager::PopulateScene(*scene);
    if (!ok) return false;
    for (auto& m : modules_) m->OnStart();
    return true;
}

void Host::Step() {
    Step(config_.frameDelta);
}

void Host::Step(float delta) {
    if (!started_) Start();
    Time::State& t = Time::Mutable();
    if (delta < 0) delta = 0;
    t.frameCount += 1;
    t.unscaledDelta = delta;
    t.delta = std::min(delta, t.maxDelta) * t.timeScale;
    t.unscaledTime += delta;
    t.time += t.delta;

    StepProbe* const probe = world_->stepProbe();
    EachModule(modules_, probe, [](HostModule& m) { m.PollInput(); });

    if (t.timeScale > 0) {
        fixedAccumulator_ += t.delta;
        int steps = 0;
        while (fixedAccumulator_ + 1e-9 >= t.fixedDelta && steps < kMaxFixedStepsPerFrame) {
            fixedAccumulator_ -= t.fixedDelta;
            ++steps;
            t.inFixedStep = true;
            t.fixedTime += t.fixedDelta;
            world_->RunFixedUpdate();
            EachModule(modules_, probe, [&t](HostModule& m) { m.Simulate(t.fixedDelta); });
            EachModule(modules_, probe, [](HostModule& m) { m.AfterSimulate(); });
            world_->routines().RunFixedStep();
            t.inFixedStep = false;
        }
        if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;
    }

    world_->RunStartPhase();
    world_->RunUpdate();
    world_->RunDelayedCalls();
    world_->routines().RunFrame();
    EachModule(modules_, probe, [&t](HostModule& m) { m.Tween(t.delta); });
    EachModule(modules_, probe, [&t](HostModule& m) { m.Animate(t.delta); });
    world_->RunLateUpdate();
    EachModule(modules_, probe, [](HostModule& m) { m.Render(); });
    world_->routines().RunEndOfFrame();
    world_->RunDeferredDestroys();
    SceneManager::ProcessPendingLoads();
    EachModule(modules_, probe, [](HostModule& m) { m.EndFrame(); });
}

int Host::Run() {
    StopSignals signals;
    if (!Start()) {
        Shutdown();
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (int i = 0; config_.frames < 0 || i < config_.frames; ++i) {
        if (g_stopSignal) {
            Log::Info("stop signal: quitting");
            Application::Quit();
        }
        if (Application::Mutable().quitRequested) break;
        if (config_.headless) {
            Step();
            continue;
        }
        Clock::time_point now = Clock::now();
        float real = std::chrono::duration<float>(now - last).count();
        last = now;
        // The first frame and long stalls (a dragged window) take the nominal delta.
        Step(i == 0 || real > 0.25f ? config_.frameDelta : real);
    }
    Shutdown();
    const RenderModule* render = GetModule<RenderModule>();
    return render && render->captureFailed() ? 1 : 0;
}

void Host::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    Application::Mutable().quitting = true;
    if (started_) {
        world_->NotifyQuit();
        for (auto& [name, hook] : QuitHooks()) detail::Guard(nullptr, name.c_str(), hook);
    }
    for (auto& m : modules_) m->OnShutdown();
    world_->Teardown();
    SceneManager::Reset();
}

}  // namespace engine
