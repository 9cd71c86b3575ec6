// The real city and the real input path: tests/fixtures/thrill-wave.json walks the deer up the
// street and kicks. Nothing in the city breaks yet and no enemy dies by damage, so the test adds
// what a broken object (its durability 1 plus 0.3) and a defeated enemy would add, on the
// frames of the kicks. From a fresh save the level-E police cut-scene plays its last moment
// first; the meter then reaches D (its banner, its music, three police cars); defeating them
// returns the music to E and shows the extinction banner; more breaking reaches C, whose wave
// of animals never lowers the police count. The wave's templates are the test table's
// (data/ThrillEnemyData). With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames
// are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestHost.h"
#include "audio/BGMManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/data/DataAsset.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "engine/timeline/CutscenePlayer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "flow/CityTimelineManager.h"
#include "flow/ThrillManager.h"
#include "flow/TimeScaleManager.h"
#include "framework/DataAssetManager.h"
#include "framework/SaveKeyUtility.h"
#include "framework/SpawnParentManager.h"
#include "player/VorrelManager.h"
#include "population/EnemyController.h"
#include "population/EnemyManager.h"
#include "world/VehicleChanger.h"

namespace {

std::string Music() {
    engine::AudioSource* s = BGMManager::BGMAudioSource();
    return s && s->clip() && s->isPlaying() ? s->clip()->path() : std::string("(silent)");
}

TEST(ThrillInCity, BreakingAndDefeatingFillTheMeterAndEachLevelSendsItsWave) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    std::string error;
    ASSERT_TRUE(t.host().GetModule<engine::InputModule>()->LoadScript(
        std::string(ANTLER_TEST_FIXTURES) + "/thrill-wave.json", error))
        << error;
    ASSERT_TRUE(t.StartFromBuildList());
    engine::SaveFile::DeleteFile();  // a first play
    ASSERT_NE(DataAssetManager::Instance(), nullptr);
    DataAssetManager::Instance()->enemyData =
        engine::DataAsset<EnemyDataScriptable>::Load("data/ThrillEnemyData");
    auto capture = [&](const char* name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    auto stepTo = [&](uint64_t frame) {
        while (engine::Time::frameCount() < frame) t.Step();
    };
    auto breakOne = [] { ThrillManager::Instance()->AddThrill(1 + 0.3f); };
    // What a defeated enemy does: its thrill, the police count, and its body leaves.
    auto defeatAll = [] {
        engine::Transform* enemies = SpawnParentManager::Instance()->Enemies.Get();
        while (enemies->childCount() > 0) {
            engine::SceneObject* e = enemies->GetChild(0)->owner();
            const EnemyType type = e->name() == "TestPolice"   ? EnemyType::Car_Panda
                                   : e->name() == "TestRabbit" ? EnemyType::Rabbit
                                                               : EnemyType::Sheep;
            ThrillManager::Instance()->AddThrill(1 + 0.3f);
            EnemyManager::Instance()->DiePoliceCheck(type);
            e->transform()->SetParent(nullptr);
            engine::Destroy(e);
        }
    };

    t.Step(2);
    CityTimelineManager* timeline = CityTimelineManager::Instance();
    ThrillManager* meter = ThrillManager::Instance();
    ASSERT_TRUE(timeline && meter);
    EXPECT_TRUE(t.Logged("Play ; E"));
    EXPECT_TRUE(timeline->IsTimelinePlaying()) << "the first play's level-E cut-scene";
    capture("thrill-1-first-play");
    stepTo(20);
    EXPECT_FALSE(timeline->IsTimelinePlaying());
    EXPECT_EQ(Music(), "music/bgm_e.wav");

    // Kicks break eight things: 10.4 reaches D.
    stepTo(165);
    for (int i = 0; i < 8; ++i) breakOne();
    EXPECT_EQ(meter->CurrentDisasterLV, DisasterLevel::D);
    EXPECT_EQ(Music(), "music/bgm_d.wav") << "D's music starts with its cut-scene";
    int frames = 0;
    while (!timeline->IsTimelinePlaying() && frames++ < 40) t.Step();
    ASSERT_TRUE(timeline->IsTimelinePlaying());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    EXPECT_TRUE(timeline->currentTimeline->transform()->Find("Banner")->owner()->activeSelf())
        << "the cut-scene's last moment: the banner";
    t.Step();
    capture("thrill-2-police-d");
    while (timeline->IsTimelinePlaying() && frames++ < 80) t.Step();
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    t.Step(6);
    engine::Transform* enemies = SpawnParentManager::Instance()->Enemies.Get();
    EXPECT_EQ(enemies->childCount(), 3) << "D's wave, one a frame";
    EXPECT_EQ(EnemyManager::Instance()->EnemyCount, 3);
    EXPECT_EQ(Music(), "music/bgm_d.wav");
    capture("thrill-3-wave-d");

    // The three police cars are defeated: the count reaches zero, the music returns to E and
    // the extinction banner shows how long the run has lasted.
    stepTo(320);
    defeatAll();
    EXPECT_EQ(EnemyManager::Instance()->EnemyCount, 0);
    EXPECT_EQ(Music(), "music/bgm_e.wav");
    auto* time = engine::SceneObject::Find("Time")->GetComponent<engine::Text>();
    EXPECT_EQ(time->text, EnemyManager::Instance()->ExtinctTimeText());
    t.Step(20);
    capture("thrill-4-extinct");

    // More kicks: 14.3 + 12 x 1.3 = 29.9 stays at D; one more is C, whose wave is five animals.
    stepTo(490);
    for (int i = 0; i < 12; ++i) breakOne();
    EXPECT_EQ(meter->CurrentDisasterLV, DisasterLevel::D);
    breakOne();
    EXPECT_EQ(meter->CurrentDisasterLV, DisasterLevel::C);
    frames = 0;
    while (!timeline->IsTimelinePlaying() && frames++ < 40) t.Step();
    while (timeline->IsTimelinePlaying() && frames++ < 80) t.Step();
    t.Step(8);
    EXPECT_EQ(enemies->childCount(), 5);
    EXPECT_EQ(EnemyManager::Instance()->EnemyCount, 5);
    EXPECT_EQ(Music(), "music/bgm_c.wav");
    capture("thrill-5-wave-c");
    t.Step();  // the capture is written at the end of the frame
    defeatAll();
    EXPECT_EQ(EnemyManager::Instance()->EnemyCount, 5) << "only police deaths lower the count";
}

// The city's story cut-scenes: the red bike's plays before its first ride and ends in the ride;
// the robot's shows the robot.
TEST(CutscenesInCity, TheRedBikesCutsceneEndsInItsRideAndTheRobotsShowsTheRobot) {
    TestHost t(TestHost::StartingOn("City"));
    ASSERT_TRUE(t.StartFromBuildList());
    engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
    t.Step(130);
    CityTimelineManager* timeline = CityTimelineManager::Instance();
    ASSERT_NE(timeline, nullptr);
    engine::SceneObject* parked = engine::SceneObject::Find("Parked AKIRA");
    ASSERT_NE(parked, nullptr);
    auto* bike = parked->GetComponent<VehicleChanger>();
    VorrelManager::Instance()->CurrentSTATE.Value(DSTATE::Ride);  // as the vehicle checker sets it
    bike->Ride();
    EXPECT_TRUE(t.Logged("Play ; AKIRA"));
    EXPECT_TRUE(timeline->IsTimelinePlaying());
    EXPECT_EQ(timeline->CurrentVehicle.Get(), bike);
    EXPECT_FALSE(parked->activeSelf());
    EXPECT_FALSE(bike->newObj) << "no ride before the cut-scene ends";
    t.Step(160);  // 2.5 s and the next frame
    EXPECT_FALSE(timeline->IsTimelinePlaying());
    EXPECT_TRUE(bike->newObj) << "the ride starts as the cut-scene ends";
    EXPECT_FALSE(timeline->CurrentVehicle);

    engine::SceneObject* robo = engine::SceneObject::Find("Robo Area")->transform()->Find("Robo")->owner();
    ASSERT_FALSE(robo->activeSelf());
    timeline->PlayTimeline(PlayableType::Robo);
    t.Step(60);
    EXPECT_TRUE(robo->activeSelf());
    t.Step(120);
    EXPECT_FALSE(timeline->IsTimelinePlaying());
    EXPECT_TRUE(robo->activeSelf()) << "it stays when the cut-scene ends";
}

}  // namespace
