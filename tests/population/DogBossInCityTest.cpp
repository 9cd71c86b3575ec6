// The real city and the real input path: tests/fixtures/dog-boss.json turns the camera round,
// runs the deer behind the start to the dog boss's gate (level A was reached in an earlier run,
// the save says), and fights it: kicks break each arm's police car as the arm lands on the deer,
// a step on the arm's switch tears it off, and kicks finish the bare dog, which becomes its
// ragdoll. The dog's choices are its own (the run is seeded, so they repeat): the deer walks to
// and fro between the two switches, kicking all the while, and runs at the bare dog as it comes.
// With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestHost.h"
#include "audio/BGMManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/render/RenderModule.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "flow/CityTimelineManager.h"
#include "flow/ThrillManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/VorrelManager.h"
#include "population/BossDog.h"
#include "population/BossDogGate.h"
#include "population/BossDogHitBox.h"
#include "population/BossHPManager.h"
#include "population/EnemyController.h"
#include "population/EnemyManager.h"
#include "population/NPCRoot.h"
#include "world/Switch.h"

namespace {

std::string Music() {
    engine::AudioSource* s = BGMManager::BGMAudioSource();
    return s && s->clip() && s->isPlaying() ? s->clip()->path() : std::string("(silent)");
}

TEST(DogBossInCity, TheDogIsFoughtFromTheGateThroughBothArmsToTheBareDogsRagdoll) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
    engine::SaveFile::Save(SaveKeyUtility::ReachedLV_A, true);  // level A was reached in an earlier run
    ASSERT_TRUE(t.StartFromBuildList());
    // The script is timed to the dog's choices, which draw on the numbers everything in the city
    // shares. The city's traffic, police and residents are switched off, so that the fight's
    // numbers (seeded below) and its physics are the fight's own, whatever the rest of the city
    // does.
    for (const char* name :
         {"Traffic", "Police Enemies", "Police Post", "Police Patrol", "Civil Enemies", "Pavement Round"}) {
        engine::SceneObject* o = engine::SceneObject::Find(name);
        ASSERT_NE(o, nullptr) << name;
        o->SetActive(false);
    }
    for (NPCRoot* npc : engine::FindObjectsOfType<NPCRoot>()) npc->owner()->SetActive(false);
    ASSERT_TRUE(t.PlayInputScript("dog-boss"));
    auto capture = [&](const std::string& name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    // Steps until `done` holds, at most up to `lastFrame`; false when it never did.
    auto until = [&](uint64_t lastFrame, auto done) {
        while (!done() && engine::Time::frameCount() < lastFrame) t.Step();
        return done();
    };
    engine::SceneObject* area = engine::SceneObject::Find("Dog Boss Area");
    ASSERT_NE(area, nullptr);
    engine::Transform* bossT = area->transform()->Find("Boss");
    ASSERT_NE(bossT, nullptr);
    BossDog* dog = bossT->owner()->GetComponent<BossDog>();
    BossDogGate* gate = area->GetComponentInChildren<BossDogGate>();
    ASSERT_TRUE(dog && gate);
    t.Step(2);
    BossHPManager* bar = BossHPManager::Instance();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(gate->Dog_Sit->activeSelf()) << "level A was reached: the dog sits at the gate";
    EXPECT_FALSE(bossT->owner()->activeSelf());
    EXPECT_FALSE(bar->IsShown());

    // The deer turns round and runs to the gate: the dog-boss cut-scene, its music, level A.
    CityTimelineManager* timeline = CityTimelineManager::Instance();
    ASSERT_TRUE(until(500, [&] { return timeline->IsTimelinePlaying(); }));
    EXPECT_TRUE(t.Logged("BossDogGate"));
    EXPECT_TRUE(t.Logged("Play ; BossDog"));
    EXPECT_FALSE(gate->Dog_Sit->activeSelf());
    EXPECT_EQ(ThrillManager::Instance()->CurrentDisasterLV, DisasterLevel::A);
    EXPECT_EQ(Music(), "music/bgm_boss_dog.wav");
    t.Step(30);
    capture("dog-1-cutscene");
    ASSERT_TRUE(until(700, [&] { return !timeline->IsTimelinePlaying(); }));
    // With the city's life off, the numbers from here on are the fight's; with this seed the
    // dog reaches for the left arm first, then the right, the order the script takes the switches.
    engine::Random::InitState(12);
    EXPECT_TRUE(bossT->owner()->activeInHierarchy()) << "the cut-scene brings the dog in";
    t.Step();
    EXPECT_TRUE(bar->IsShown());
    EXPECT_EQ(bar->currentBoss, EnemyType::BossDog);
    EXPECT_TRUE(bar->BossNameList[EnemyType::BossDog]->activeSelf());
    EXPECT_EQ(EnemyManager::Instance()->EnemyCount, 1);
    EnemyController* controller = dog->Controller();
    ASSERT_NE(controller, nullptr);

    // A punch lands on the kicking deer: the left arm's police car breaks and its switch pops up.
    ASSERT_TRUE(until(760, [&] { return dog->wayCube->activeSelf(); })) << "the left arm is out";
    capture("dog-2-punch");
    ASSERT_TRUE(until(900, [&] { return dog->ArmSTATE_L == BossDog::ArmSTATE::CarBroken; }));
    EXPECT_TRUE(dog->switch_L->IsEnabled);
    EXPECT_LT(controller->HP, 100);
    // The deer steps on it: the arm is torn off as a ragdoll bear.
    ASSERT_TRUE(until(1000, [&] { return dog->ArmSTATE_L == BossDog::ArmSTATE::ArmBroken; }));
    EXPECT_FALSE(dog->DogShoulder_L->activeSelf());
    EXPECT_TRUE(dog->BearRagdoll_L->activeInHierarchy());
    t.Step(20);
    capture("dog-3-left-arm-off");

    // Then the right arm: its car, its switch; with both arms gone the bare dog takes over.
    ASSERT_TRUE(until(1500, [&] { return dog->ArmSTATE_R == BossDog::ArmSTATE::CarBroken; }));
    ASSERT_TRUE(until(1700, [&] { return dog->BothArmBroken(); }));
    EXPECT_FALSE(dog->DogHead->activeSelf());
    EXPECT_TRUE(dog->dogOnly->activeInHierarchy());
    EXPECT_TRUE(t.Logged("Dead"));
    EXPECT_EQ(Music(), "music/bgm_e.wav");
    t.Step(40);
    capture("dog-4-bare-dog");

    // The deer kicks the bare dog: the dog dies (no thrill) and the bare dog becomes its ragdoll.
    const float thrill = ThrillManager::Instance()->CurrentThrill;
    ASSERT_TRUE(until(1850, [&] { return controller->IsDead(); }));
    EXPECT_FALSE(bar->IsShown());
    EXPECT_EQ(ThrillManager::Instance()->CurrentThrill, thrill);
    ASSERT_TRUE(until(1950, [&] { return engine::SceneObject::Find("Bare Dog Ragdoll") != nullptr; }));
    EXPECT_FALSE(dog->dogOnly->activeInHierarchy());
    EXPECT_EQ(EnemyManager::Instance()->EnemyCount, 1) << "the dog's count is never taken back";
    t.Step(30);
    capture("dog-5-ragdoll");
    t.Step(2);
    engine::SaveFile::DeleteKey(SaveKeyUtility::ReachedLV_A);
}

}  // namespace
