// Two hosts made one after the other in one process: the second starts as fresh as the first
// did, whatever the first left behind (handles, live lists, clocks, input, scenes, caches,
// registrations and hooks made while it ran).
#include <gtest/gtest.h>

#include <memory>

#include "TestHost.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Layers.h"
#include "engine/core/Methods.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

namespace {

constexpr const char* kScene = R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "Light"}]},
    {"name": "Hud", "components": [{"type": "Canvas"}]}]})";

struct Pinged : Component {
    void Ping() {}
};

int g_startRuns = 0, g_quitRuns = 0, g_loadedCalls = 0;

// What the first host leaves behind, to be looked at once it is gone.
struct Leftovers {
    Ref<SceneObject> camera;
    Ref<Camera> cameraComponent;
    uint32_t handleIndex = 0, handleGeneration = 0;
    std::weak_ptr<Material> material;
    std::weak_ptr<Texture> texture;
    std::weak_ptr<Mesh> mesh;
    std::weak_ptr<const AudioClip> clip;
    std::weak_ptr<AudioMixer> mixer;
    std::weak_ptr<const AnimatorController> controller;
};

Leftovers RunFirstHost() {
    Leftovers left;
    TestHost a(TestHost::WithStartupHooks());
    // Hooks and registrations made while this host runs belong to it alone.
    Host::AddStartupHook("FirstHostOnly", [] { ++g_startRuns; });
    Host::AddQuitHook("FirstHostOnly", [] { ++g_quitRuns; });
    Methods::Register<Pinged>("PingFromTheFirstHost", &Pinged::Ping);
    Layers::SetName(20, "FirstHostLayer");
    SceneManager::AddSceneLoaded([](Scene&, LoadSceneMode) { ++g_loadedCalls; });
    EXPECT_TRUE(a.Start(kScene, "First"));
    EXPECT_EQ(g_startRuns, 1);

    InputEvent space;
    space.frame = Time::frameCount() + 1;
    space.control = "space";
    space.value = 1;  // held, never released
    a.host().GetModule<InputModule>()->SetScript({space});
    Time::SetTimeScale(0.25f);
    Cursor::SetLockState(CursorLockMode::Locked);
    Screen::SetResolution(640, 480, true);
    QualitySettings::SetQualityLevel(2);
    EventSystem::dragThreshold() = 40;
    a.Step(3);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Time::frameCount(), 3u);

    SceneObject* cam = SceneObject::Find("Cam");
    left.camera = cam;
    left.cameraComponent = cam ? cam->GetComponent<Camera>() : nullptr;
    if (cam) {
        left.handleIndex = cam->HandleIndex();
        left.handleGeneration = cam->HandleGeneration();
    }
    left.material = Material::Find("Antler");
    left.texture = Texture::Load("textures/aim_on.png");
    left.mesh = Mesh::Find("meshes/Ramp");
    left.clip = AudioClip::Load("sounds/se_003.wav");
    left.mixer = AudioMixer::Load("audio/GameMixer.json");
    left.controller = AnimatorController::Load("anim/AnimalBody.json");
    EXPECT_TRUE(left.camera && left.cameraComponent);
    EXPECT_FALSE(left.material.expired() || left.texture.expired() || left.mesh.expired() ||
                 left.clip.expired() || left.mixer.expired() || left.controller.expired());
    return left;
}

TEST(TwoHosts, NothingOfTheFirstHostReachesTheSecond) {
    g_startRuns = g_quitRuns = g_loadedCalls = 0;
    Leftovers left = RunFirstHost();
    EXPECT_EQ(g_quitRuns, 1);
    // The caches went with the first host.
    EXPECT_TRUE(left.material.expired());
    EXPECT_TRUE(left.texture.expired());
    EXPECT_TRUE(left.mesh.expired());
    EXPECT_TRUE(left.clip.expired());
    EXPECT_TRUE(left.mixer.expired());
    EXPECT_TRUE(left.controller.expired());
    EXPECT_FALSE(left.camera);

    TestHost b(TestHost::WithStartupHooks());
    EXPECT_EQ(Time::frameCount(), 0u);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_FALSE(Screen::Mutable().requestPending);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FLOAT_EQ(EventSystem::dragThreshold(), 10.0f);
    EXPECT_FALSE(Methods::IsRegistered("PingFromTheFirstHost"));
    EXPECT_EQ(Layers::LayerToName(20), "");
    EXPECT_EQ(SceneManager::sceneCount(), 0);
    EXPECT_EQ(SceneManager::GetActiveScene(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
    EXPECT_TRUE(Light::allLights().empty());
    EXPECT_TRUE(Canvas::allCanvases().empty());

    ASSERT_TRUE(b.Start(kScene, "Second"));
    EXPECT_EQ(g_startRuns, 1);  // the first host's hook is not run again
    const int loadedCalls = g_loadedCalls;
    SceneManager::LoadSceneFromJson(Json::parse(kScene), "Third", LoadSceneMode::Additive);
    EXPECT_EQ(g_loadedCalls, loadedCalls);  // nor is its scene listener called
    EXPECT_EQ(SceneManager::GetSceneByName("First"), nullptr);
    // The new camera has the very handle the old one had: the old Ref must still read null.
    SceneObject* cam = SceneObject::Find("Cam");
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->HandleIndex(), left.handleIndex);
    EXPECT_EQ(cam->HandleGeneration(), left.handleGeneration);
    EXPECT_FALSE(left.camera);
    EXPECT_FALSE(left.cameraComponent);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    EXPECT_NE(Material::Find("Antler"), nullptr);  // loaded afresh
    b.Step();
    b.host().Shutdown();
    EXPECT_EQ(g_quitRuns, 1);  // nor its quit hook
}

}  // namespace
