// The city's cut-scenes: one police cut-scene per disaster level (asked for by the thrill
// meter) and the story cut-scenes by kind (robot, gun, dog boss, bread, the bike, time travel,
// the boss deer, the space ending). While one plays the game is paused and the interface
// hidden; when it stops, the manager resumes the game on its next frame and runs what follows:
// the level's wave and music after a police cut-scene, a sound, a ride or a scene change after
// some story cut-scenes. A police cut-scene is moved to 0.1 s before its end at once, so only
// its last moment plays.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/time/Routine.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

namespace engine {
class CutscenePlayer;
}
class BossDogGate;
class VehicleChanger;

class CityTimelineManager : public SingletonSerializedComponent<CityTimelineManager> {
public:
    static void Describe(engine::Schema<CityTimelineManager>& s);

    std::map<DisasterLevel, engine::Ref<engine::CutscenePlayer>> PolicePlayables;
    std::map<PlayableType, engine::Ref<engine::CutscenePlayer>> NormalPlayables;
    engine::Ref<engine::CutscenePlayer> currentTimeline;
    engine::Ref<BossDogGate> bossDogGate;
    engine::Ref<engine::SceneObject> LoadBlack;  // a black cover for one frame before the first E cut-scene
    engine::Ref<engine::CutscenePlayer> playedPlayable_Police;
    engine::Ref<engine::CutscenePlayer> playedPlayable_Normal;
    engine::Ref<VehicleChanger> CurrentVehicle;  // mounted when the bike's cut-scene ends

    static constexpr float kSkipBeforeEnd = 0.1f;

    virtual void PlayTimeline(DisasterLevel disasterLevel);
    virtual void PlayTimeline(PlayableType playableType);
    void PlayTimeline_Bread() { PlayTimeline(PlayableType::Bread); }
    virtual bool IsTimelinePlaying() const;
    virtual void SkipTimeline();
    void BGMCheck(PlayableType playableType);
    void PlayTimelineOnly(PlayableType playableType);

    void TimelinePlayed_Police(engine::CutscenePlayer& player);
    void TimelinePlayed_Normal(engine::CutscenePlayer& player);
    void TimelinePlayed_PoliceNextFrame();
    void TimelinePlayed_NormalNextFrame(engine::CutscenePlayer& player);

    void Start() override;
    void UpdateMe() override;
    void OnDisable() override;

private:
    engine::Routine PoliceRoutine(DisasterLevel level);
    void Subscribe(engine::CutscenePlayer& player, bool police);
    void Unsubscribe(engine::CutscenePlayer& player);
    engine::CutscenePlayer* Police(DisasterLevel level) const;
    engine::CutscenePlayer* Story(PlayableType type) const;

    struct Subscription {
        engine::Ref<engine::CutscenePlayer> player;
        int token = 0;
    };
    std::vector<Subscription> subscriptions_;
    bool policeMissing_ = false;  // a police cut-scene was missing: its aftermath is still due
};
