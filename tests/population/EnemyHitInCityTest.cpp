// The real city and the real input path: tests/fixtures/enemy-hit.json turns the camera to the
// side and kicks the police officer standing behind the deer's start; the parts the hooves hit
// flash and, hurt, it walks after the deer. The deer gets into the car beside the start and
// drives up the street; when the officer comes alongside, the deer backs the car into it: the
// car's tackle knocks it over and away. It gets up where it lies, walks up to the car again,
// and the deer's second tackle kills it; the limp body stays.
// With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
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
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "player/VorrelManager.h"
#include "population/EnemyController.h"
#include "population/EnemyHitBox.h"

namespace {

using engine::PuppetState;

TEST(EnemyHitInCity, TheDeersKickFlashesThePoliceItTumblesGetsUpAndDies) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    ASSERT_TRUE(t.StartFromBuildList());
    ASSERT_TRUE(t.PlayInputScript("enemy-hit"));
    auto capture = [&](const std::string& name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    auto until = [&](uint64_t frame) {
        while (engine::Time::frameCount() < frame) t.Step();
    };

    until(2);
    ASSERT_TRUE(engine::NavMesh::IsBuilt());
    engine::SceneObject* police = engine::SceneObject::Find("Police");
    ASSERT_NE(police, nullptr);
    EnemyController* enemy = police->GetComponent<EnemyController>();
    ASSERT_NE(enemy, nullptr);
    auto* torso = police->transform()->Find("Body/Hips/Torso")->owner()->GetComponent<HitMaterialChanger>();
    ASSERT_NE(torso, nullptr);
    const std::vector<HitMaterialChanger*> parts = police->GetComponentsInChildren<HitMaterialChanger>();
    ASSERT_EQ(parts.size(), 7u);
    auto flashed = [&] {
        int n = 0;
        for (HitMaterialChanger* p : parts) n += p->currentIndex == 1;
        return n;
    };
    engine::NavMeshAgent* agent = police->GetComponent<engine::NavMeshAgent>();
    ASSERT_TRUE(agent && agent->isOnNavMesh());
    const engine::Vector3 post = police->transform()->position();
    const float hp = enemy->HP;

    // The kick: the hind legs reach the officer behind the deer; the parts they hit flash.
    until(140);
    EXPECT_FLOAT_EQ(enemy->HP, hp - 5);
    EXPECT_GE(flashed(), 1);  // the parts the hoof hit
    EXPECT_EQ(enemy->puppet->state(), PuppetState::Alive);
    capture("flash");

    // In the car, waiting for the officer, who walks after the deer.
    until(400);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ride);
    EXPECT_EQ(enemy->puppet->state(), PuppetState::Alive);
    const float beforeTackle = enemy->HP;
    EXPECT_LT(beforeTackle, hp);
    const engine::Vector3 stood = police->transform()->position();
    EXPECT_GT((stood - post).Magnitude(), 2.0f) << "it walked after the deer";

    // Backing into it: the tackle (Car_Tackle, 40 halved) knocks it over and away, once.
    until(415);
    EXPECT_EQ(enemy->puppet->state(), PuppetState::Dead);
    EXPECT_FLOAT_EQ(enemy->HP, beforeTackle - 20);
    EXPECT_GT(enemy->HP, 0);
    until(430);
    capture("tumble");
    until(520);
    const engine::Vector3 lying = enemy->puppet->pelvisBody()->transform()->position();
    EXPECT_GT((lying - stood).Magnitude(), 1.0f);
    EXPECT_LT(lying.y, 1.0f) << "on the ground, not flung skyward";

    // Up again where it lay, on the mesh.
    engine::Vector3 last = lying;  // where the body lay the frame before it stood
    while (enemy->puppet->state() != PuppetState::Alive && engine::Time::frameCount() < 600) {
        last = enemy->puppet->pelvisBody()->transform()->position();
        t.Step();
    }
    EXPECT_EQ(enemy->puppet->state(), PuppetState::Alive);
    EXPECT_TRUE(t.Logged("Nav Resume"));
    EXPECT_LT((police->transform()->position() - engine::Vector3{last.x, 0, last.z}).Magnitude(), 0.5f);
    t.Step(5);
    capture("up");

    // It walks up to the car again; the second tackle kills it.
    until(640);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_EQ(enemy->puppet->state(), PuppetState::Dead);
    until(660);
    capture("dead");
    until(700);
    EXPECT_NE(engine::SceneObject::Find("Police"), nullptr);  // the limp body stays
}

}  // namespace
