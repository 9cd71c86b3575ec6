// The real city and the real input path: tests/fixtures/grab-enemy.json holds H, turns the
// figure to the officer standing behind the deer's start, lets H go and presses it again: the
// figure takes the officer by the chest (it goes limp, marked grabbed, its ragdoll hanging from
// the hand), carries it a few steps, and the last release throws it away from the figure.
// ANTLER_SHOT_DIR set: the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "player/VorrelManager.h"
#include "player/humanform/DGrabChecker.h"
#include "player/humanform/DHuman.h"
#include "population/EnemyController.h"

using engine::Vector3;

TEST(GrabEnemyInCity, TheFigureTakesTheOfficerBehindTheStartAndThrowsIt) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    ASSERT_TRUE(t.StartFromBuildList());
    ASSERT_TRUE(t.PlayInputScript("grab-enemy"));
    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    DGrabChecker* grab = hub->DGrabCheckerScript.Get();
    DHuman* human = hub->DHumanScript.Get();
    ASSERT_TRUE(grab && human);
    engine::SceneObject* group = engine::SceneObject::Find("Police Enemies");
    ASSERT_NE(group, nullptr);
    engine::SceneObject* officer = group->transform()->Find("Police")->owner();
    engine::Ref<EnemyController> enemy(officer->GetComponent<EnemyController>());
    ASSERT_TRUE(enemy);
    engine::PuppetMaster* puppet = enemy->puppet.Get();
    ASSERT_NE(puppet, nullptr);
    engine::Transform* chestTf = officer->transform()->Find("Puppet/Chest");
    ASSERT_NE(chestTf, nullptr);
    engine::Rigidbody* chest = chestTf->owner()->GetComponent<engine::Rigidbody>();

    auto step = [&](int to) {
        while (int(engine::Time::frameCount()) < to) {
            const int next = int(engine::Time::frameCount()) + 1;
            if (shots && (next == 180 || next == 235 || next == 268 || next == 300))
                engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/grab-enemy-" +
                                                         std::to_string(next) + ".png");
            t.Step();
        }
    };
    // Standing at its post, animated: its ragdoll is switched off.
    step(120);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_FALSE(chestTf->owner()->activeInHierarchy());
    EXPECT_EQ(grab->CurrentTarget.Get(), officer->transform()->Find("Body/Hips/Torso/GrabPoint")->owner());

    // The press: human again, the officer in the hand, limp and marked grabbed.
    step(145);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Human);
    ASSERT_TRUE(grab->isGrabing);
    EXPECT_EQ(grab->CurrentGrabType, GrabType::Other);
    EXPECT_EQ(grab->joint->connectedBody(), chest);
    EXPECT_TRUE(enemy->Grabbed);
    EXPECT_EQ(puppet->state(), engine::PuppetState::Dead);

    // Carried: the chest stays at the hand while the figure walks.
    step(240);
    ASSERT_TRUE(grab->isGrabing);
    EXPECT_LT(Vector3::Distance(chest->transform()->position(), grab->joint->transform()->position()), 1.0f);
    EXPECT_GT(chest->transform()->position().y, 0.6f);  // held up, not lying on the street

    // Let go: the deer again, the officer no longer grabbed, thrown away from the figure.
    const Vector3 from = human->transform()->position();
    step(262);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_FALSE(grab->isGrabing);
    ASSERT_TRUE(enemy);
    EXPECT_FALSE(enemy->Grabbed);
    const Vector3 pelvisAt = puppet->pelvisBody()->transform()->position();
    step(300);
    const Vector3 pelvisThen = puppet->pelvisBody()->transform()->position();
    const Vector3 away{pelvisAt.x - from.x, 0, pelvisAt.z - from.z};
    const Vector3 moved{pelvisThen.x - pelvisAt.x, 0, pelvisThen.z - pelvisAt.z};
    EXPECT_GT(Vector3::Dot(moved, away.Normalized()), 1.0f);
}
