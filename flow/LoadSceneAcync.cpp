/*
 * Takes over the target's name from the preference store and drives its load from a routine that
 * runs once a frame. Start reads the name, freezes the animator and starts LoadRoutine, which
 * falls back to the title if the target cannot be loaded. The loop eases the shown progress
 * towards the real one and sets both slider and animation from it.
 */
#include "flow/LoadSceneAcync.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/save/PreferenceStore.h"
#include "engine/time/Time.h"
#include "flow/SceneName.h"
#include "framework/SaveKeyUtility.h"

namespace {
constexpr const char* kProgressState = "Deer Image Neck Long";
constexpr float kActivateAt = 0.8f;
}  // namespace

void LoadSceneAcync::Describe(engine::Schema<LoadSceneAcync>& s) {
    s.Field("loadSlider", &LoadSceneAcync::loadSlider);
    s.Field("animator", &LoadSceneAcync::animator);
    s.Field("sceneName", &LoadSceneAcync::sceneName);
    s.Field("sliderMoveSpeed", &LoadSceneAcync::sliderMoveSpeed);
    s.Field("StartButton", &LoadSceneAcync::StartButton);
}

bool LoadSceneAcync::IsLoading() { return Instance() != nullptr; }

void LoadSceneAcync::Start() {
    if (engine::SceneObject* button = StartButton.Get()) button->SetActive(false);
    sceneName = engine::PreferenceStore::GetString(SaveKeyUtility::LoadScene, SceneName::Title);
    // An entry that is present but empty names no scene, so it is treated like a missing one.
    if (sceneName.empty()) sceneName = SceneName::Title;
    engine::PreferenceStore::SetString(SaveKeyUtility::LoadScene, "");
    // At speed 0 the animation does not advance by itself; LoadRoutine places it each frame
    // through Play.
    if (engine::Animator* a = animator.Get()) a->SetSpeed(0);
    StartRoutine(LoadRoutine());
}

void LoadSceneAcync::StartButtonPressed() {
    // There is no operation until LoadRoutine has started one, so an early press does nothing.
    if (asyncLoad) asyncLoad->allowSceneActivation = true;
}

engine::Routine LoadSceneAcync::LoadRoutine() {
    engine::Log::Print("sceneName : " + sceneName);
    // The hand-over is stored data: only a scene of the build list is taken from it.
    if (engine::SceneManager::BuildIndexOf(sceneName) >= 0)
        asyncLoad = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    // The title is left out because a second try with the same name would gain nothing.
    if (!asyncLoad && sceneName != SceneName::Title) {
        // An unknown target would leave the game here for good, with every later change
        // ignored: go back to the title instead.
        engine::Log::Error("cannot load scene \"" + sceneName + "\": back to the title");
        sceneName = SceneName::Title;
        asyncLoad = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    }
    if (!asyncLoad) {
        engine::Log::Error("cannot load the title either: closing the loading scene");
        engine::SceneManager::UnloadScene(SceneName::LoadScene);
        co_return;
    }
    asyncLoad->allowSceneActivation = false;
    shownProgress_ = 0;
    while (true) {
        if (asyncLoad->isDone()) {
            asyncLoad->allowSceneActivation = true;
            co_return;
        }
        // At speed 5 a frame of 0.02 s gives 0.1, closing a tenth of the gap. A frame of 0.5 s
        // would give 2.5 and overshoot, hence the limit of 1.
        float t = std::clamp(sliderMoveSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
        shownProgress_ += (asyncLoad->progress() - shownProgress_) * t;
        if (engine::Slider* slider = loadSlider.Get()) slider->SetValueWithoutNotify(shownProgress_);
        if (engine::Animator* a = animator.Get()) a->Play(kProgressState, 0, shownProgress_);
        // The eased value is compared, not the real one, so the bar is seen to fill before the
        // scenes change.
        if (shownProgress_ > kActivateAt) asyncLoad->allowSceneActivation = true;
        co_await engine::NextFrame{};
    }
}
