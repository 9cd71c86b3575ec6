/*
 * Runs cut-scenes as a start step and a delayed end step. A start looks up the player, pauses the
 * game, hides the interface, records the player in currentTimeline and subscribes to its stopped
 * event. The event handler only notes which player ended; UpdateMe picks the note up, restores the
 * game and runs the follow-up. Police cut-scenes pass through a routine with a short wait first,
 * while story cut-scenes start directly.
 */
#include "flow/CityTimelineManager.h"

#include "audio/BGMManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/timeline/CutscenePlayer.h"
#include "flow/EraManager.h"
#include "flow/SceneChanger.h"
#include "flow/ThrillManager.h"
#include "flow/TimeScaleManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/CameraShake.h"
#include "player/DInputManager.h"
#include "population/BossDogGate.h"
#include "population/EnemyManager.h"
#include "ui/UIManager.h"
#include "world/VehicleChanger.h"

void CityTimelineManager::Describe(engine::Schema<CityTimelineManager>& s) {
    UpdateFromEx::Describe(s);
    s.Field("PolicePlayables", &CityTimelineManager::PolicePlayables);
    s.Field("NormalPlayables", &CityTimelineManager::NormalPlayables);
    s.Field("bossDogGate", &CityTimelineManager::bossDogGate);
    s.Field("LoadBlack", &CityTimelineManager::LoadBlack);
}

void CityTimelineManager::Start() {
    BGMManager::InitBGM_Normal();
    // Shakes inside cut-scenes play while the game is paused.
    for (CameraShake* shake : engine::FindObjectsOfType<CameraShake>(true)) shake->ignoreTimeScale = true;
}

// Uses find rather than operator[], which would insert an empty entry and cannot be used in a
// const method. A level without an entry gives null.
engine::CutscenePlayer* CityTimelineManager::Police(DisasterLevel level) const {
    auto it = PolicePlayables.find(level);
    return it == PolicePlayables.end() ? nullptr : it->second.Get();
}

engine::CutscenePlayer* CityTimelineManager::Story(PlayableType type) const {
    auto it = NormalPlayables.find(type);
    return it == NormalPlayables.end() ? nullptr : it->second.Get();
}

void CityTimelineManager::PlayTimeline(DisasterLevel disasterLevel) {
    BGMManager::StopBGM();
    if (EraManager::CurrentEra() == EraType::Normal) {
        switch (disasterLevel) {
            case DisasterLevel::E:
                // In the Normal era the level E cut-scene is tied to a saved flag. The flag is
                // cleared before the routine starts, so later calls return here while it stays
                // false.
                if (!engine::SaveFile::Load(SaveKeyUtility::FirstPlay, true)) return;
                engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
                break;
            case DisasterLevel::A:
                // The dog is switched off for the cut-scene; TimelinePlayed_PoliceNextFrame
                // switches it on again for level A in the Normal era.
                if (BossDogGate* gate = bossDogGate.Get()) gate->DogSetActive(false);
                break;
            default:
                BGMManager::PlayBGM(disasterLevel);
                break;
        }
    }
    StartRoutine(PoliceRoutine(disasterLevel));
}

// Both waits come before the pause. Level E shows the black cover until the end of the frame;
// other levels turn input off for 0.3 real seconds. References and the input singleton are fetched
// again after each wait, since they may have gone in the meantime.
engine::Routine CityTimelineManager::PoliceRoutine(DisasterLevel level) {
    engine::Log::Print("Play ; " + std::string(engine::EnumName(level)));
    if (level == DisasterLevel::E) {
        if (engine::SceneObject* black = LoadBlack.Get()) black->SetActive(true);
        co_await engine::WaitForEndOfFrame{};
        if (engine::SceneObject* black = LoadBlack.Get()) black->SetActive(false);
    } else {
        if (DInputManager* input = DInputManager::Instance()) input->IsEnableInput = false;
        co_await engine::WaitForSecondsRealtime{0.3f};
        if (DInputManager* input = DInputManager::Instance()) input->IsEnableInput = true;
    }
    engine::CutscenePlayer* player = Police(level);
    if (!player) {
        // Nothing pauses: the aftermath (wave, music) still runs on the next frame.
        engine::Log::Error("no police cut-scene for level " + std::string(engine::EnumName(level)), this);
        // Without a player no stopped event will come, so this flag takes its place and lets
        // UpdateMe run the same aftermath.
        policeMissing_ = true;
        co_return;
    }
    TimeScaleManager::ToZero();
    UIManager::CanvasEnabled(false);
    // Must be set before SkipTimeline below, which acts on currentTimeline and does nothing when
    // it is empty. Subscribing also comes before the skip, so the handler is in place when the
    // playhead jumps close to the end.
    currentTimeline = player;
    player->SetTime(0);
    player->Play();
    Subscribe(*player, true);
    SkipTimeline();
}

void CityTimelineManager::SkipTimeline() {
    engine::Log::Print("スキップする");
    // A 5 s cut-scene jumps to 4.9 s and plays out from there, so it still ends through its
    // stopped event and the usual follow-up runs.
    if (engine::CutscenePlayer* p = currentTimeline.Get(); p && IsTimelinePlaying())
        p->SetTime(p->Duration() - kSkipBeforeEnd);
}

bool CityTimelineManager::IsTimelinePlaying() const {
    // The reference doubles as the playing flag. It is cleared in the next-frame steps, so this
    // stays true between the player's stop and the following UpdateMe.
    return static_cast<bool>(currentTimeline);
}

void CityTimelineManager::BGMCheck(PlayableType playableType) {
    if (playableType == PlayableType::BossDog) BGMManager::PlayBGM_BossDog();
}

void CityTimelineManager::PlayTimeline(PlayableType playableType) {
    BGMCheck(playableType);
    engine::Log::Print("Play ; " + std::string(engine::EnumName(playableType)));
    // PlayTimelineOnly returns silently when there is no player. Checked after the pause, that
    // would leave the game stopped and the interface hidden, with no stopped event to undo it.
    if (!Story(playableType)) {
        engine::Log::Error("no cut-scene for " + std::string(engine::EnumName(playableType)), this);
        return;  // before anything pauses
    }
    TimeScaleManager::ToZero();
    UIManager::CanvasEnabled(false);
    PlayTimelineOnly(playableType);
}

// Starts a story cut-scene without pausing the game or hiding the interface. Its end still goes
// through TimelinePlayed_NormalNextFrame, which sets the time scale to one and shows the canvas
// regardless.
void CityTimelineManager::PlayTimelineOnly(PlayableType playableType) {
    engine::CutscenePlayer* player = Story(playableType);
    if (!player) return;
    currentTimeline = player;
    player->SetTime(0);
    player->Play();
    Subscribe(*player, false);
}

void CityTimelineManager::Subscribe(engine::CutscenePlayer& player, bool police) {
    Unsubscribe(player);  // a replay keeps one handler
    // The handler keeps `this` and the police flag, which decides where the end is reported. The
    // token is stored because Unsubscribe needs it to remove exactly this handler.
    const int token = player.stopped.Subscribe([this, police](engine::CutscenePlayer& p) {
        if (police)
            TimelinePlayed_Police(p);
        else
            TimelinePlayed_Normal(p);
    });
    subscriptions_.push_back({engine::Ref<engine::CutscenePlayer>(&player), token});
}

void CityTimelineManager::Unsubscribe(engine::CutscenePlayer& player) {
    // The index moves on only when nothing was erased, because erasing shifts the next entry into
    // the current position.
    for (size_t i = 0; i < subscriptions_.size();) {
        if (subscriptions_[i].player.Refers(&player)) {
            if (engine::CutscenePlayer* p = subscriptions_[i].player.Get())
                p->stopped.Unsubscribe(subscriptions_[i].token);
            subscriptions_.erase(subscriptions_.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

// Called from within the player's stopped event, so it only drops the subscription and leaves a
// note for UpdateMe.
void CityTimelineManager::TimelinePlayed_Police(engine::CutscenePlayer& player) {
    Unsubscribe(player);
    playedPlayable_Police = &player;
}

void CityTimelineManager::TimelinePlayed_Normal(engine::CutscenePlayer& player) {
    Unsubscribe(player);
    playedPlayable_Normal = &player;
}

// The time scale is restored from here, so UpdateMe has to keep being called while game time is
// paused.
void CityTimelineManager::UpdateMe() {
    if (playedPlayable_Police || policeMissing_) TimelinePlayed_PoliceNextFrame();
    if (engine::CutscenePlayer* p = playedPlayable_Normal.Get()) TimelinePlayed_NormalNextFrame(*p);
}

// Both triggers are cleared first, so the aftermath runs once per cut-scene. The level is read
// from ThrillManager now, not remembered from the start, so wave and music follow the current
// level.
void CityTimelineManager::TimelinePlayed_PoliceNextFrame() {
    playedPlayable_Police = nullptr;
    policeMissing_ = false;
    UIManager::CanvasEnabled(true);
    TimeScaleManager::ToOne();
    currentTimeline = nullptr;
    const DisasterLevel level = ThrillManager::CurrentLevel();
    if (EnemyManager* enemies = EnemyManager::Instance()) enemies->EnemySpawn(level);
    if (level == DisasterLevel::A && EraManager::CurrentEra() == EraType::Normal)
        if (BossDogGate* gate = bossDogGate.Get()) gate->DogSetActive(true);
    BGMManager::ResumeBGM();
    BGMManager::PlayBGM(level);
}

void CityTimelineManager::TimelinePlayed_NormalNextFrame(engine::CutscenePlayer& player) {
    playedPlayable_Normal = nullptr;
    UIManager::CanvasEnabled(true);
    TimeScaleManager::ToOne();
    currentTimeline = nullptr;
    // The ended player is recognised by comparing it with the configured ones. A kind without an
    // entry gives null, which never equals the address of `player`.
    if (&player == Story(PlayableType::Bread)) SoundManager::PlaySound(7);
    if (&player == Story(PlayableType::AKIRA))
        if (VehicleChanger* v = CurrentVehicle.Get()) {
            v->RideOnly();
            // Cleared so that a later run of this cut-scene does not mount the same vehicle again.
            CurrentVehicle = nullptr;
        }
    if (&player == Story(PlayableType::BossDeerEnd)) SceneChanger::Load("City Future BossDeer 2");
    if (&player == Story(PlayableType::SpaceEnd)) SceneChanger::Load("Hospital");
}

void CityTimelineManager::OnDisable() {
    UpdateFromEx::OnDisable();
    if (engine::CutscenePlayer* p = currentTimeline.Get()) Unsubscribe(*p);
}
