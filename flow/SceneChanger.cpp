/*
 * Moves the game to another scene by way of the loading scene. Load does the work and ignores a
 * request while another load is under way; the other functions lead to it, and the event forms ask
 * for an interstitial afterwards. The target's name has to be stored before the loading scene
 * opens, because that scene reads it when it starts.
 */
#include "flow/SceneChanger.h"

#include "audio/BGMManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Scene.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/input/Input.h"
#include "engine/save/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "flow/LoadSceneAcync.h"
#include "flow/SceneName.h"
#include "flow/TimeScaleManager.h"
#include "framework/SaveKeyUtility.h"
#include "input/InputUtility.h"
#include "publisher/Ad_Manager.h"
#include "world/SkidMarkManager.h"

void SceneChanger::Load(const std::string& sceneName) {
    // A scene load already asked for this frame counts too: the loading scene only exists
    // from the end of the frame, and a second request would open it twice.
    if (LoadSceneAcync::IsLoading() || engine::SceneManager::IsLoading()) return;
    if (const engine::Template* canvas = engine::Resources::LoadTemplate("Prefabs/Load Canvas"))
        engine::Instantiate(*canvas);
    engine::Cursor::SetVisible(true);
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
    InputUtility::ActiveDevice().StopVibration();
    BGMManager::StopBGM();
    SoundManager::SceneLoadStart();
    if (auto* marks = SkidMarkManager::Instance()) marks->Reset();
    // A pause left in force could carry over into the loading scene, whose shown progress advances
    // by delta time.
    TimeScaleManager::ToOne();
    engine::PreferenceStore::SetString(SaveKeyUtility::LoadScene, sceneName);
    // Additive keeps the current scene in place under the loading scene until the target, loaded
    // as Single, replaces both.
    engine::SceneManager::LoadScene(SceneName::LoadScene, engine::LoadSceneMode::Additive);
}

void SceneChanger::Reload() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    // Without an active scene there is no name to hand over, so nothing happens.
    if (active) Load(active->name());
}

void SceneChanger::Load_ForEvent(const std::string& sceneName) {
    Load(sceneName);
    if (Ad_Manager* ads = Ad_Manager::Instance()) ads->Show_Interstitial();
}

void SceneChanger::Reload_ForEvent() {
    Reload();
    if (Ad_Manager* ads = Ad_Manager::Instance()) ads->Show_Interstitial();
}
