// The real city and the real input path: tests/fixtures/attack-and-die.json presses Attack,
// whose kick opens and closes the deer's leg colliders through its clip's events; the test then
// drains the deer's HP the way enemies will, through DamageManager::DamageFromEnemy; the death
// screen shows, and the script's Jump on its RETRY button reloads the city.
// With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"
#include "flow/LoadSceneAcync.h"
#include "flow/SceneName.h"
#include "player/DHitColliderSwitch.h"
#include "player/DHitbox.h"
#include "player/DStatus.h"
#include "player/DamageManager.h"
#include "player/HeadController.h"
#include "player/HitCollider.h"
#include "player/VorrelManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

namespace {

TEST(AttackAndDieInCity, TheKickOpensItsCollidersAndDeathLeadsToARetryThatReloadsTheCity) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    ASSERT_TRUE(t.StartFromBuildList());
    ASSERT_TRUE(t.PlayInputScript("attack-and-die"));
    // The next drawn frame, when drawing.
    auto capture = [&](const char* name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };

    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    auto* legs = hub->Animator_Normal->owner()->GetComponent<DHitColliderSwitch>();
    ASSERT_NE(legs, nullptr);
    ASSERT_EQ(legs->HitColliders.size(), 2u);
    std::vector<engine::Collider*> capsules;
    for (auto& c : legs->HitColliders) capsules.push_back(c->Capsule());

    // The kick: closed before, open for part of the swing, closed after.
    int openFrames = 0;
    uint64_t firstOpen = 0, lastOpen = 0;
    while (engine::Time::frameCount() < 200) {
        if (engine::Time::frameCount() + 1 == 128) capture("attack");
        t.Step();
        const bool open = capsules[0]->enabled() && capsules[1]->enabled();
        EXPECT_EQ(capsules[0]->enabled(), capsules[1]->enabled());
        if (open) {
            ++openFrames;
            if (!firstOpen) firstOpen = engine::Time::frameCount();
            lastOpen = engine::Time::frameCount();
        }
    }
    EXPECT_GT(firstOpen, 120u);
    EXPECT_GT(openFrames, 5);
    EXPECT_LT(lastOpen, 200u);
    EXPECT_FALSE(capsules[0]->enabled());

    // Drained as an enemy would, a hit each time the invincibility is over.
    DStatus* status = hub->DStatusScript.Get();
    engine::Collider* box = hub->DHitboxScript->owner()->GetComponent<engine::Collider>();
    ASSERT_NE(status, nullptr);
    ASSERT_NE(box, nullptr);
    EnemyAttack punch;
    punch.AttackName = "punch";
    punch.Damage = 30;
    const engine::Vector3 from = box->transform()->position() + engine::Vector3{3, 0, 0};
    int taken = 0;
    while (status->DeerHP > 0 && engine::Time::frameCount() < 300) {
        if (DamageManager::DamageFromEnemy(box, punch, from)) ++taken;
        t.Step();
    }
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Dead);
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->DiedPanel->IsActive());
    EXPECT_EQ(ui->HPBar->currentValue(), 0);

    // RETRY is the first button of the death screen: the script's Jump takes it.
    while (engine::Time::frameCount() < 316) t.Step();
    capture("dead");
    while (engine::Time::frameCount() < 320) t.Step();
    auto active = [] { return engine::SceneManager::GetActiveScene()->name(); };
    engine::Ref<VorrelManager> before(hub);
    for (int i = 0; i < 60 && !LoadSceneAcync::IsLoading(); ++i) t.Step();
    EXPECT_TRUE(LoadSceneAcync::IsLoading());  // through the loading scene
    for (int i = 0; i < 600 && (LoadSceneAcync::IsLoading() || active() != SceneName::City); ++i) t.Step();
    EXPECT_FALSE(before);  // the old deer went with the old scene
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), SceneName::City);
    VorrelManager* again = VorrelManager::Instance();
    ASSERT_NE(again, nullptr);
    t.Step(30);
    capture("retried");
    t.Step();
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_FLOAT_EQ(again->DStatusScript->DeerHP, 100);
    EXPECT_FALSE(UIManager::Instance()->DiedPanel->IsActive());
}

}  // namespace

namespace {

// The city's fall-out trigger catches the deer's hit box and puts the deer back in the air;
// the warp far below reloads the city.
TEST(AttackAndDieInCity, FallingBelowTheCityPutsTheDeerBackInTheAirAndFarBelowReloadsIt) {
    TestHost t(TestHost::StartingOn("City"));
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step(30);
    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    engine::Transform* body = hub->HeadControllerScript->transform();
    body->SetPosition({0, -38, 0});
    bool caught = false;
    for (int i = 0; i < 10 && !caught; ++i) {
        t.Step();
        caught = body->position().y > 500;
    }
    EXPECT_TRUE(caught) << body->position().y;
    EXPECT_TRUE(t.Logged("DeadColliderに触れた。"));

    // Far below, the warp reloads the city.
    EXPECT_FALSE(LoadSceneAcync::IsLoading());
    body->SetPosition({0, -398, 0});
    for (int i = 0; i < 10 && !LoadSceneAcync::IsLoading(); ++i) t.Step();
    EXPECT_TRUE(LoadSceneAcync::IsLoading());
}

}  // namespace
