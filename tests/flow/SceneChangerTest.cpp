#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "audio/BGMManager.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/save/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "flow/LoadSceneAcync.h"
#include "flow/SceneChanger.h"
#include "flow/SceneLoaders.h"
#include "flow/SceneName.h"
#include "flow/TimeScaleManager.h"
#include "framework/SaveKeyUtility.h"

using engine::PreferenceStore;
using engine::SceneManager;

namespace {

std::string ActiveName() {
    engine::Scene* s = SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

std::string HandOver() { return PreferenceStore::GetString(SaveKeyUtility::LoadScene, "<none>"); }

// Steps until no loading scene and no load is left; false when that takes too long.
bool StepUntilSettled(TestHost& t, int maxFrames = 300) {
    for (int i = 0; i < maxFrames; ++i) {
        t.Step();
        if (!LoadSceneAcync::IsLoading() && !SceneManager::IsLoading() && !SceneManager::GetSceneByName(SceneName::LoadScene))
            return true;
    }
    return false;
}

}  // namespace

// The whole road from a paused city: quieted at once, the hand-over stored then cleared, one
// loading scene whatever else is asked meanwhile, activation on the 0.8 rule, time running after.
TEST(SceneChanger, LoadFromPausedCityGoesThroughTheLoadingScene) {
    TestHost t(TestHost::StartingOn(SceneName::City));
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step(2);
    ASSERT_NE(BGMManager::BGMAudioSource(), nullptr);
    TimeScaleManager::ToZero();
    ASSERT_EQ(engine::Time::timeScale(), 0);

    SceneChanger::Load(SceneName::City);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(HandOver(), "City");
    EXPECT_NE(engine::SceneObject::Find("Load Canvas"), nullptr);
    EXPECT_FALSE(BGMManager::BGMAudioSource() && BGMManager::BGMAudioSource()->isPlaying());
    SceneChanger::Load(SceneName::Title);  // same frame, before the loading scene exists
    EXPECT_EQ(HandOver(), "City");

    t.Step();
    ASSERT_NE(SceneManager::GetSceneByName(SceneName::LoadScene), nullptr);
    EXPECT_TRUE(LoadSceneAcync::IsLoading());
    t.Step();
    EXPECT_EQ(HandOver(), "");
    EXPECT_EQ(LoadSceneAcync::Instance()->sceneName, "City");
    SceneChanger::Load(SceneName::Title);
    EXPECT_EQ(HandOver(), "") << "a load while loading is ignored";

    // Activation is held until the shown progress passes 0.8.
    bool sawHeld = false;
    int frames = 0;
    while (LoadSceneAcync* l = LoadSceneAcync::Instance()) {
        ASSERT_LT(++frames, 300);
        if (l->asyncLoad) {
            EXPECT_EQ(l->asyncLoad->allowSceneActivation, l->shownProgress() > 0.8f || l->asyncLoad->isDone())
                << "shown " << l->shownProgress();
            sawHeld |= !l->asyncLoad->allowSceneActivation;
        }
        t.Step();
    }
    EXPECT_TRUE(sawHeld);
    ASSERT_TRUE(StepUntilSettled(t));
    EXPECT_EQ(ActiveName(), "City");
    EXPECT_EQ(SceneManager::GetSceneByName(SceneName::LoadScene), nullptr);
    EXPECT_EQ(engine::SceneObject::Find("Load Canvas"), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(t.Logged("sceneName : City"));
    EXPECT_EQ(t.CountLogged("Loaded scene Load Scene"), 1);
}

// An unknown target does not strand the game in the loading scene: it goes back to the title,
// and later changes work again.
TEST(SceneChanger, UnknownSceneFallsBackToTheTitle) {
    TestHost t(TestHost::StartingOn(SceneName::City));
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step();
    SceneChanger::Load("Nowhere");
    ASSERT_TRUE(StepUntilSettled(t));
    EXPECT_EQ(ActiveName(), "Title");
    EXPECT_TRUE(t.Logged("cannot load scene \"Nowhere\": back to the title"));
    EXPECT_EQ(HandOver(), "");

    SceneChanger::Load(SceneName::City);
    ASSERT_TRUE(StepUntilSettled(t));
    EXPECT_EQ(ActiveName(), "City");
}

// Started on its own, or with an empty hand-over or one that names no scene of the build list
// (a path, a test scene), the loading scene goes to the title.
TEST(SceneChanger, LoadingSceneWithoutHandOverLoadsTheTitle) {
    for (const char* stored : {"<unset>", "", "../build", "Second"}) {
        SCOPED_TRACE(stored);
        TestHost t(TestHost::StartingOn(SceneName::LoadScene));
        if (std::string(stored) == "<unset>")
            PreferenceStore::DeleteKey(SaveKeyUtility::LoadScene);
        else
            PreferenceStore::SetString(SaveKeyUtility::LoadScene, stored);
        ASSERT_TRUE(t.StartFromBuildList());
        ASSERT_TRUE(StepUntilSettled(t));
        EXPECT_EQ(ActiveName(), "Title");
    }
}

TEST(SceneChanger, ReloadFromTheCityLoadsItAgainThroughTheLoadingScene) {
    TestHost t(TestHost::StartingOn(SceneName::City));
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step();
    engine::SceneObject* before = engine::SceneObject::Find("Ground");
    ASSERT_NE(before, nullptr);
    engine::Ref<engine::SceneObject> old = before;
    SceneChanger::Reload();
    ASSERT_TRUE(StepUntilSettled(t));
    EXPECT_EQ(ActiveName(), "City");
    EXPECT_FALSE(old) << "the city was built anew";
    EXPECT_TRUE(t.Logged("Loaded scene Load Scene"));
}

// From the first scene of the build: the splash shows for 4 s, then the title.
TEST(SceneFlow, SplashLeadsToTheTitleAfterFourSeconds) {
    TestHost t(TestHost::WithStartupHooks());
    ASSERT_TRUE(t.StartFromBuildList());
    EXPECT_EQ(ActiveName(), "Splash");
    t.Step(230);
    EXPECT_EQ(ActiveName(), "Splash");
    t.Step(15);
    EXPECT_EQ(ActiveName(), "Title");
}

// The scripted start used for the city screenshot: splash, title, Enter, loading scene, city.
TEST(SceneFlow, StartScriptPlaysFromTheSplashIntoTheCity) {
    TestHost t(TestHost::WithStartupHooks());
    std::string error;
    ASSERT_TRUE(t.host().GetModule<engine::InputModule>()->LoadScript(
        std::string(ANTLER_TEST_FIXTURES) + "/start-game.json", error)) << error;
    ASSERT_TRUE(t.StartFromBuildList());
    std::vector<std::string> seen{ActiveName()};
    for (int i = 0; i < 450; ++i) {
        t.Step();
        std::string now = SceneManager::GetSceneByName(SceneName::LoadScene) ? SceneName::LoadScene : ActiveName();
        if (now != seen.back()) seen.push_back(now);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Splash", "Title", "Load Scene", "City"}));
}

TEST(Loader, CreatesNamedCopiesOfTemplates) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    engine::SceneObject* arm = Loader::LoadSceneObject("Test/Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->name(), "Arm");
    EXPECT_EQ(Loader::LoadSceneObject("Test/Missing"), nullptr);
}
