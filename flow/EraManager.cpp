/*
 * Holds the era of the scene and carries out travel to another one. The public entry points play
 * the warp effects and choose a scene name, then hand over to GoTo(sceneName), which freezes the
 * game and starts the routine that loads the scene. The static queries go through the singleton
 * instance.
 */
#include "flow/EraManager.h"

#include "audio/BGMManager.h"
#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/save/SaveFile.h"
#include "flow/SceneChanger.h"
#include "flow/SceneName.h"
#include "flow/TimeScaleManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/DInputManager.h"
#include "ui/UIManager.h"

void EraManager::Describe(engine::Schema<EraManager>& s) {
    s.Field("_CurrentEra", &EraManager::_CurrentEra);
    s.Field("animator", &EraManager::animator);
    s.Field("wormhole", &EraManager::wormhole);
    s.Field("wormhole2", &EraManager::wormhole2);
}

EraType EraManager::CurrentEra() {
    EraManager* m = Instance();
    return m ? m->_CurrentEra : EraType::Normal;
}

void EraManager::SetCurrentEra(EraType era) {
    if (EraManager* m = Instance()) m->_CurrentEra = era;
}

bool EraManager::IsTravering() {
    EraManager* m = Instance();
    return m && m->_IsTravering;
}

void EraManager::Warp(const engine::Ref<engine::SceneObject>& hole) {
    SoundManager::PlaySound(24);
    BGMManager::PlayBGM_WARP();
    if (engine::SceneObject* h = hole.Get()) h->SetActive(true);
}

void EraManager::GoTo() {
    Warp(wormhole);
    switch (_CurrentEra) {
        case EraType::Future:
            // The normal city then puts the deer at its time-travel zone.
            engine::SaveFile::Save(SaveKeyUtility::CurrentZoneType, ZoneType::TimeTravel);
            // The string overload does the shared work; the zone is saved before it so that it is
            // stored before the load begins.
            GoTo(SceneName::City);
            break;
        case EraType::Normal:
            GoTo(SceneName::CityFuture);
            break;
        default:
            break;  // the boss-deer and space eras travel nowhere from here
    }
}

void EraManager::GoToBossDeer() {
    Warp(wormhole2);
    GoTo(SceneName::CityFutureBossDeer);
}

// Called directly, this skips the warp sound, music and wormhole, which belong to Warp.
void EraManager::GoTo(const std::string& sceneName) {
    TimeScaleManager::ToZero();
    engine::SaveFile::Save(SaveKeyUtility::TimeTraveled, true);
    if (engine::Animator* a = animator.Get()) a->SetSpeed(0);
    if (DInputManager* input = DInputManager::Instance()) input->IsEnableInput = false;
    UIManager::CanvasEnabled(false);
    _IsTravering = true;
    StartRoutine(LoadAsyncScene(sceneName));
}

// Takes the name by value, because the coroutine outlives the caller's string. The wait is in real
// time, since GoTo has set the time scale to zero.
engine::Routine EraManager::LoadAsyncScene(std::string sceneName) {
    co_await engine::WaitForSecondsRealtime{kTravelSeconds};
    SceneChanger::Load(sceneName);
}
