// The real city and the real input path: tests/fixtures/special-enemies.json turns the
// camera round and draws it back, and has the deer stand at its start and kick now and then while the meter
// is raised as breaking things would raise it; each wave comes from the spawn points up the street, in view.
// Level C's wave brings the big koala, whose eyes fire their beams at the deer; B's brings the TV man with
// its channels; S's brings the muscle sheep, which lays out and launches homing sheep or
// summons sheep. The deer is kept from harm (its no-damage switch) so that the police of the
// waves do not end the run, and each wave is defeated (its enemies die, without the thrill of
// a kill) before the next is called, so that each kind is seen on its own. With
// ANTLER_SHOT_DIR set the run is drawn offscreen and a frame of each kind is written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "flow/CityTimelineManager.h"
#include "flow/ThrillManager.h"
#include "framework/SaveKeyUtility.h"
#include "framework/SpawnParentManager.h"
#include "player/VorrelManager.h"
#include "population/EnemyController.h"

namespace {

int CountUnder(const engine::Transform* t, const std::string& name) {
    int n = t->owner()->name() == name ? 1 : 0;
    for (int i = 0; i < t->childCount(); ++i) n += CountUnder(t->GetChild(i), name);
    return n;
}

TEST(SpecialEnemiesInCity, TheKoalaBeamsTheTVManAndTheMuscleSheepComeWithTheirWaves) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    std::string error;
    ASSERT_TRUE(t.host().GetModule<engine::InputModule>()->LoadScript(
        std::string(ANTLER_TEST_FIXTURES) + "/special-enemies.json", error))
        << error;
    ASSERT_TRUE(t.StartFromBuildList());
    engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
    auto capture = [&](const char* name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    // Steps until `done` holds, at most `frames` frames; whether it came.
    auto stepUntil = [&](int frames, const std::function<bool()>& done) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            t.Step();
        }
        return done();
    };
    t.Step(2);
    VorrelManager* deer = VorrelManager::Instance();
    ThrillManager* meter = ThrillManager::Instance();
    CityTimelineManager* timeline = CityTimelineManager::Instance();
    ASSERT_TRUE(deer && meter && timeline);
    deer->IsNoDamage = true;
    engine::Transform* enemies = SpawnParentManager::Instance()->Enemies.Get();
    auto raiseTo = [&](DisasterLevel level, float thrill) {
        meter->AddThrill(thrill);
        EXPECT_EQ(meter->CurrentDisasterLV, level);
        stepUntil(40, [&] { return timeline->IsTimelinePlaying(); });
        stepUntil(120, [&] { return !timeline->IsTimelinePlaying(); });
    };
    auto count = [&](const char* name) { return CountUnder(enemies, name); };
    auto defeatAll = [&] {
        for (EnemyController* e : enemies->owner()->GetComponentsInChildren<EnemyController>()) e->Die(false);
        t.Step(10);
    };

    t.Step(60);
    raiseTo(DisasterLevel::D, 10);
    raiseTo(DisasterLevel::C, 20);
    ASSERT_TRUE(stepUntil(20, [&] { return count("Koala_Big") == 1; })) << "C's wave brings the big koala";
    // It walks toward the deer and fires both eyes' beams.
    ASSERT_TRUE(stepUntil(600, [&] { return count("Koala Beam Shot") == 2; })) << "the koala's beams";
    t.Step(10);
    capture("specials-1-koala-beams");
    EXPECT_TRUE(stepUntil(400, [&] { return count("Koala Beam Shot") == 0; })) << "the beams end themselves";

    defeatAll();
    t.Step(300);
    raiseTo(DisasterLevel::B, 30);
    ASSERT_TRUE(stepUntil(20, [&] { return count("TVMan") == 1; })) << "B's wave brings the TV man";
    engine::Transform* tv = engine::SceneObject::Find("TVMan")->transform();
    const engine::Vector3 spawnedAt = tv->position();
    t.Step(2);
    EXPECT_LT((tv->position() - spawnedAt).Magnitude(), 1) << "it sets off from its spawn point";
    EXPECT_TRUE(stepUntil(600, [&] { return (tv->position() - VorrelManager::DPosition()).Magnitude() < 7; }))
        << "it walks up to the deer";
    capture("specials-2-tv-man");
    defeatAll();
    raiseTo(DisasterLevel::A, 40);
    defeatAll();
    t.Step(300);  // the extinction banner of the defeat goes by
    raiseTo(DisasterLevel::S, 50);
    ASSERT_TRUE(stepUntil(20, [&] { return count("SheepMuscle") == 1; }))
        << "S's wave brings the muscle sheep";
    // Whichever attack it picks first, homing sheep or summoned sheep appear.
    ASSERT_TRUE(stepUntil(600, [&] { return count("SheepMissile") + count("Sheep") > 0; }))
        << "the muscle sheep's homing sheep or its summons";
    t.Step(20);
    capture("specials-3-muscle-sheep");
    t.Step();  // the capture is written at the end of the frame
}

}  // namespace
