// The thrill meter and the city's police cut-scenes in a small scene: levels reached by adds
// (skipping levels plays only the level reached), the bar's fill, the adds that are refused,
// the first-play level E, the level-A gate dog, the future era's flag and a spawn table that is
// too short or has equal thresholds; and the story cut-scenes' aftermath.
#include <gtest/gtest.h>

#include <functional>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "engine/timeline/CutscenePlayer.h"
#include "engine/ui/Graphic.h"
#include "flow/CityTimelineManager.h"
#include "flow/EraManager.h"
#include "flow/ThrillManager.h"
#include "flow/TimeManager.h"
#include "flow/TimeScaleManager.h"
#include "flow/TutorialManager.h"
#include "framework/SaveKeyUtility.h"
#include "framework/SpawnParentManager.h"
#include "player/VorrelManager.h"
#include "population/BossDogGate.h"
#include "population/EnemyManager.h"

namespace {

// Thresholds 10, 30, 60, 100, 150 (data/ThrillEnemyData); C's wave is five animals.
std::string Scene(const std::string& era = "Normal", const std::string& extra = "") {
    // Builds the PolicePlayables pairs, one for each level, such as ["D", "Police D"]; the second
    // name must match a cut-scene child made below.
    std::string police;
    for (const char* lv : {"E", "D", "C", "B", "A", "S"}) {
        if (!police.empty()) police += ", ";
        police += std::string(R"(["{LV}", "Police {LV}"])");
        // Replaces one placeholder per turn until none is left. It ends because the level letter
        // put in never contains the placeholder itself, and pairs from earlier turns have none
        // left to find.
        for (size_t at; (at = police.find("{LV}")) != std::string::npos;) police.replace(at, 4, lv);
    }
    std::string cutscenes;
    // Each entry starts with a comma because the list is spliced in right after the "Black" child.
    // The duration of 1 s is what the time checks in the tests count from.
    for (const char* name : {"Police E", "Police D", "Police C", "Police B", "Police A", "Police S", "Bread"})
        cutscenes += std::string(R"(, {"name": ")") + name +
                     R"(", "components": [{"type": "CutscenePlayer", "fields": {"duration": 1}}]})";
    // The scene is joined as text, so `era` must be a name the era field accepts, and `extra` must
    // be empty or start with a comma, as it follows the last object of the list.
    return std::string(R"({"objects": [
    {"name": "UpdateManager", "components": [{"type": "UpdateManager"}]},
    {"name": "Data", "components": [{"type": "DataAssetManager", "fields": {"enemyData": "data/ThrillEnemyData"}}]},
    {"name": "Era", "components": [{"type": "EraManager", "fields": {"_CurrentEra": ")") +
           era + R"("}}]},
    {"name": "Clock", "components": [{"type": "TimeManager", "fields": {"initialHour": 8}}]},
    {"name": "SpawnParents", "components": [{"type": "SpawnParentManager", "fields": {
        "Enemies": "Enemies", "DiedBodies": "DiedBodies"}}], "children": [{"name": "Enemies"}, {"name": "DiedBodies"}]},
    {"name": "Thrill", "components": [{"type": "ThrillManager", "fields": {
        "maxLevel": "S", "AlphabetSprites": ["e.png", "d.png", "c.png", "b.png", "a.png", "s.png"],
        "DisasterLVImage_Front": "Front", "DisasterLVImage_Front2": "Front2", "DisasterLVImage_Back": "Back"}}],
     "children": [{"name": "Front", "components": [{"type": "Image"}]}, {"name": "Front2", "components": [{"type": "Image"}]},
                  {"name": "Back", "components": [{"type": "Image"}]}]},
    {"name": "Gate", "components": [{"type": "BossDogGate", "fields": {"Dog_Sit": "Dog"}}], "children": [{"name": "Dog"}]},
    {"name": "Timeline", "components": [{"type": "CityTimelineManager", "fields": {
        "PolicePlayables": [)" +
           police +
           R"(], "NormalPlayables": [["Bread", "Bread"]], "bossDogGate": "/Gate", "LoadBlack": "Black"}}],
     "children": [{"name": "Black", "active": false})" +
           cutscenes + R"(]},
    {"name": "Waves", "components": [{"type": "EnemyManager", "fields": {"EnemySpawnPositionList": ["P0", "P1"]}}],
     "children": [{"name": "P0", "transform": {"position": [1, 0, 0]}}, {"name": "P1", "transform": {"position": [2, 0, 0]}}]})" +
           extra + "]}";
}

// Runs the small scene and keeps pointers to its three managers. They are null until Start has
// run, so a test calls Start before it uses them or the helpers.
class Thrill : public ::testing::Test {
protected:
    // Starts the scene with "FirstPlay" as given (false: no level-E cut-scene).
    void Start(bool firstPlay = false, const std::string& era = "Normal", const std::string& extra = "") {
        // The save is prepared before the scene starts, because the scene's first frame already
        // acts on "FirstPlay". An erased file stands for a first play; an explicit false stands
        // for a later one.
        engine::SaveFile::DeleteFile();
        if (!firstPlay) engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
        ASSERT_TRUE(t.Start(Scene(era, extra)));
        t.Step();
        meter = ThrillManager::Instance();
        timeline = CityTimelineManager::Instance();
        waves = EnemyManager::Instance();
        // A failed ASSERT leaves only Start, not the test that called it, so the test body would
        // still go on with null pointers.
        ASSERT_TRUE(meter && timeline && waves);
    }
    // The tutorial pointer and the time scale are static and outlive a test. A test that stops
    // halfway could otherwise leave the next one in the tutorial or paused.
    void TearDown() override {
        TutorialManager::instance = nullptr;
        engine::Time::SetTimeScale(1);
    }
    // Frames until the cut-scene manager starts a cut-scene (at most `cap`).
    int FramesUntilPlaying(int cap = 60) {
        // The cap turns a cut-scene that never starts into a returned count of `cap` instead of an
        // endless loop, so callers check the count or IsTimelinePlaying afterwards.
        int n = 0;
        while (!timeline->IsTimelinePlaying() && n < cap) {
            t.Step();
            ++n;
        }
        return n;
    }
    int Enemies() const { return SpawnParentManager::Instance()->Enemies->childCount(); }
    engine::Image* Image(const char* name) const {
        return engine::SceneObject::Find(name)->GetComponent<engine::Image>();
    }
    TestHost t;
    ThrillManager* meter = nullptr;
    CityTimelineManager* timeline = nullptr;
    EnemyManager* waves = nullptr;
};

TEST_F(Thrill, ALargeAddSkipsToTheLevelReachedAndPlaysOnlyItsCutscene) {
    Start();
    EXPECT_EQ(meter->NecessaryThrill, (std::vector<float>{10, 30, 60, 100, 150, 200}));
    // 35 passes the thresholds 10 and 30 but not 60, so one add goes from E over D to C.
    meter->AddThrill(35);
    EXPECT_EQ(meter->CurrentDisasterLV, DisasterLevel::C);
    EXPECT_EQ(Image("Back")->sprite, "c.png");
    EXPECT_EQ(TimeManager::Hour(), 13) << "the clock jumps to C's hour";
    const int rest = FramesUntilPlaying();  // the deer's input rests 0.3 s first
    // At 60 frames a second a rest of 0.3 s is 18 frames; the range leaves room for the frame on
    // which the wait begins and ends.
    EXPECT_GE(rest, 17);
    EXPECT_LE(rest, 21);
    EXPECT_TRUE(t.Logged("Play ; C"));
    EXPECT_FALSE(t.Logged("Play ; D"));
    EXPECT_TRUE(timeline->IsTimelinePlaying());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    EXPECT_NEAR(timeline->currentTimeline->time(), 0.9, 0.05) << "only the last 0.1 s plays";
    // The remaining 0.1 s is about 6 frames, so 12 also cover the frame that ends the cut-scene
    // and lets time run again.
    t.Step(12);
    EXPECT_FALSE(timeline->IsTimelinePlaying());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    // The wave does not arrive all at once, so the five animals get a few frames to appear before
    // they are counted.
    t.Step(8);
    EXPECT_EQ(Enemies(), 5) << "C's wave";
    EXPECT_EQ(waves->EnemyCount, 5);
}

TEST_F(Thrill, TheBarFillsBetweenTheLevelsThresholds) {
    Start();
    meter->AddThrill(5);
    // 5 of the 10 needed for D is half. "Front" stays 0.05 behind "Front2", here 0.45 and below
    // 0.7.
    EXPECT_FLOAT_EQ(Image("Front2")->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(Image("Front")->fillAmount, 0.45f);
    meter->AddThrill(20);  // 25 at level D, between 10 and 30
    EXPECT_EQ(meter->CurrentDisasterLV, DisasterLevel::D);
    // The bar counts from the level's own threshold, not from zero: (25 - 10) / (30 - 10) = 0.75.
    EXPECT_FLOAT_EQ(Image("Front2")->fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(Image("Front")->fillAmount, 0.7f);
}

TEST_F(Thrill, AddsAreRefusedAtTheTopInTheTutorialAndWhenTheDeerIsDead) {
    // Stands in for a running tutorial. It lives on this test's stack, so the static pointer to it
    // has to be cleared before the test returns.
    struct Playing : TutorialManager {
        bool IsPlayingTutorial() const override { return true; }
    } playing;
    Start();
    // Declared outside the rows because one lambda creates the object and another destroys it;
    // both capture it by reference.
    engine::Ref<engine::SceneObject> hubObj;
    struct Row {
        const char* name;
        std::function<void()> setup, undo;
    } rows[] = {
        {"in the tutorial", [&] { TutorialManager::instance = &playing; },
         [] { TutorialManager::instance = nullptr; }},
        {"dead",
         [&] {
             // A bare object with a VorrelManager in the Dead state is enough to make the meter
             // refuse adds. It is destroyed again in undo, so the next row is refused for its own
             // reason.
             hubObj = engine::SceneObject::Create("Hub");
             hubObj->AddComponent<VorrelManager>()->CurrentSTATE.Value(DSTATE::Dead);
         },
         [&] { engine::DestroyImmediate(hubObj.Get()); }},
        {"at the top", [this] { meter->SetDisasterLVOnly(DisasterLevel::S); }, [] {}},
    };
    // Gives the meter a value other than zero, so a refused add can be told from one that resets
    // the thrill or the bar.
    meter->AddThrill(5);
    for (const Row& r : rows) {
        r.setup();
        // Read after setup, because the last row's setup changes the level itself.
        const DisasterLevel before = meter->CurrentDisasterLV;
        // An accepted add would make 55, which lies beyond C's threshold of 30, so thrill, level
        // and bar would all show it.
        meter->AddThrill(50);
        EXPECT_EQ(meter->CurrentThrill, 5) << r.name;
        EXPECT_EQ(meter->CurrentDisasterLV, before) << r.name;
        // In the last row this also shows that SetDisasterLVOnly moves the level to S without
        // redrawing the bar.
        EXPECT_FLOAT_EQ(Image("Front2")->fillAmount, 0.5f) << r.name << ": the bar stays";
        r.undo();
    }
}

TEST_F(Thrill, TheFirstPlayShowsTheBlackCoverThenLevelEsLastMomentAndItsAftermath) {
    Start(true);
    // Start saved nothing here and the fallback is true, so false can only come from the scene
    // having written the flag on its first frame.
    EXPECT_FALSE(engine::SaveFile::Load(SaveKeyUtility::FirstPlay, true));
    EXPECT_TRUE(t.Logged("Play ; E"));
    EXPECT_TRUE(timeline->IsTimelinePlaying()) << "the cover showed for the first frame only";
    EXPECT_FALSE(timeline->LoadBlack->activeSelf());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    int frames = 0;
    // Bounded, so a cut-scene that never ends fails the check below instead of hanging the run.
    // 0.1 s is about 6 frames.
    while (timeline->IsTimelinePlaying() && frames < 60) {
        t.Step();
        ++frames;
    }
    EXPECT_LE(frames, 8) << "0.1 s of it plays";
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    EXPECT_EQ(waves->EnemyCount, 0) << "E's wave is empty";
}

TEST_F(Thrill, LaterStartsAtLevelEPlayNoCutscene) {
    Start(false);
    // 30 frames are well past the 18 of the input rest, so a cut-scene that was merely delayed
    // would have started by now.
    t.Step(30);
    EXPECT_FALSE(t.Logged("Play ; E"));
    EXPECT_FALSE(timeline->IsTimelinePlaying());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
}

TEST_F(Thrill, LevelAHidesTheGateDogUntilItsCutsceneHasPlayed) {
    Start();
    engine::SceneObject* dog = engine::FindFirstObjectOfType<BossDogGate>()->Dog_Sit.Get();
    // The thrill is set by hand to a value that fits A (between 100 and 150), because
    // SetDisasterLV is called directly and no add brings the meter there.
    meter->CurrentThrill = 120;
    meter->SetDisasterLV(DisasterLevel::A);
    EXPECT_FALSE(dog->activeSelf());
    FramesUntilPlaying();
    ASSERT_TRUE(timeline->IsTimelinePlaying());
    EXPECT_FALSE(engine::FindFirstObjectOfType<BossDogGate>()->Dog_Sit->activeSelf());
    // About 6 frames finish the cut-scene; the others leave time for its aftermath, which shows
    // the dog again.
    t.Step(14);
    EXPECT_TRUE(engine::FindFirstObjectOfType<BossDogGate>()->Dog_Sit->activeSelf());
    EXPECT_TRUE(engine::SaveFile::Load(SaveKeyUtility::ReachedLV_A, false) == false)
        << "A is not this scene's top";
}

TEST_F(Thrill, LevelBInTheFutureSavesOnlyTheFutureFlag) {
    Start(false, "Future");
    // 65 lies between B's threshold of 60 and A's of 100.
    meter->AddThrill(65);
    EXPECT_EQ(meter->CurrentDisasterLV, DisasterLevel::B);
    EXPECT_TRUE(engine::SaveFile::Load(SaveKeyUtility::ReachedLV_B_Future, false));
    EXPECT_FALSE(engine::SaveFile::Load(SaveKeyUtility::ReachedLV_B, false));
    EXPECT_EQ(TimeManager::Hour(), 8) << "the clock jumps in the normal era only";
}

TEST_F(Thrill, AShortTableOrEqualThresholdsNeitherReadPastTheEndNorDivideByZero) {
    Start();
    // Replaced after Start, so the table loaded from the asset is no longer in use. Both rows
    // being 10 makes the span for the bar 10 - 10 = 0.
    meter->NecessaryThrill = {10, 10};  // two rows for a meter up to S
    meter->AddThrill(10);
    EXPECT_EQ(meter->CurrentDisasterLV, DisasterLevel::D);
    EXPECT_FLOAT_EQ(Image("Front2")->fillAmount, 1) << "no span between equal thresholds: full";
    meter->AddThrill(500);
    EXPECT_EQ(meter->CurrentDisasterLV, DisasterLevel::D) << "no row beyond the table";
    // The thrill itself keeps adding up (10 + 500) even though the level cannot rise.
    EXPECT_EQ(meter->CurrentThrill, 510);
    EXPECT_EQ(t.CountLogged("Play ; D"), 1) << "the level's cut-scene is not asked for again";
}

TEST_F(Thrill, AMissingPoliceCutsceneIsLoggedAndItsWaveStillComesWithoutAPause) {
    Start();
    // Removed after the scene has started, so the lookup for C fails at the moment the level is
    // reached.
    timeline->PolicePlayables.erase(DisasterLevel::C);
    meter->AddThrill(35);
    t.Step(20);  // past the input rest
    EXPECT_TRUE(t.Logged("no police cut-scene for level C"));
    EXPECT_FALSE(timeline->IsTimelinePlaying());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    t.Step(8);
    EXPECT_EQ(Enemies(), 5);
}

TEST_F(Thrill, AStoryCutsceneEndsOnTheFrameAfterItStops) {
    Start();
    // Unlike a level's cut-scene, this one begins within the call, with no input rest, so time is
    // already stopped before any frame is stepped.
    timeline->PlayTimeline(PlayableType::Bread);
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    timeline->SkipTimeline();  // the player's skip
    // The skip jumps to 0.1 s before the end, 1 - 0.1 = 0.9. No frame has passed since, which is
    // why the tolerance can be so small.
    EXPECT_NEAR(timeline->currentTimeline->time(), 0.9, 1e-6);
    // Six frames play the last 0.1 s and one more ends the cut-scene.
    t.Step(7);
    EXPECT_FALSE(timeline->IsTimelinePlaying());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    // A kind with no cut-scene is reported and pauses nothing.
    timeline->PlayTimeline(PlayableType::Gun);
    EXPECT_TRUE(t.Logged("no cut-scene for Gun"));
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
}

}  // namespace
