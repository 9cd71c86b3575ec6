/*
 * Start hands over to a routine that raises the cover, waits to the end of the frame, drops it,
 * stops the music and calls PlayTimeline. PlayTimeline and TimelinePlayed work as a pair: the
 * first stops time and subscribes to the player's stop event, the second undoes both.
 */
#include "flow/Hospital.h"

#include "audio/BGMManager.h"
#include "engine/input/Input.h"
#include "engine/timeline/CutscenePlayer.h"
#include "flow/TimeScaleManager.h"

void Hospital::Describe(engine::Schema<Hospital>& s) {
    s.Field("ending", &Hospital::ending);
    s.Field("LoadBlack", &Hospital::LoadBlack);
}

void Hospital::Start() {
    engine::Cursor::SetVisible(false);
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    StartRoutine(Ending());
}

engine::Routine Hospital::Ending() {
    if (engine::SceneObject* black = LoadBlack.Get()) black->SetActive(true);
    co_await engine::WaitForEndOfFrame{};
    // Resolved again because the object may have gone while the routine was waiting.
    if (engine::SceneObject* black = LoadBlack.Get()) black->SetActive(false);
    BGMManager::StopBGM();
    // Without a cut-scene time is never stopped, as only TimelinePlayed would start it again.
    if (engine::CutscenePlayer* e = ending.Get()) PlayTimeline(*e);
}

void Hospital::PlayTimeline(engine::CutscenePlayer& playable) {
    TimeScaleManager::ToZero();
    playable.SetTime(0);
    playable.Play();
    subscription_ = playable.stopped.Subscribe([this](engine::CutscenePlayer& p) { TimelinePlayed(p); });
}

void Hospital::TimelinePlayed(engine::CutscenePlayer& playable) {
    TimeScaleManager::ToOne();
    playable.stopped.Unsubscribe(subscription_);
}
