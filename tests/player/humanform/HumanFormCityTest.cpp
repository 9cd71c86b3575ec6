#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/time/Time.h"
#include "player/SpeedEffect.h"
#include "player/VorrelManager.h"
#include "player/humanform/DGrabChecker.h"
#include "player/humanform/DHuman.h"
#include "player/humanform/ThirdPersonAbility.h"
#include "player/humanform/ThirdPersonEngine.h"

// The real city and the real input path: tests/fixtures/human-form.json holds H, walks the
// figure to the steps, runs up them, jumps onto the ledge and off it, rolls, greets (the left
// arrow, read by the civilian probe on the figure), lets H go, takes the katana with the next H
// press and lets it go with the last release. The swings are called where the deer's attack
// calls them.
// ANTLER_HUMAN_SHOT=file.png@frame draws that frame of the run.
TEST(HumanFormInCity, TheScriptedRunWalksJumpsFallsRollsGreetsAndSwingsTheKatana) {
    engine::HostConfig config = TestHost::StartingOn("City");
    if (const char* shot = std::getenv("ANTLER_HUMAN_SHOT")) {
        const std::string at = shot;
        config.renderBackend = 2;
        config.screenshot = at.substr(0, at.find('@'));
        config.screenshotFrame = std::atoi(at.substr(at.find('@') + 1).c_str());
    }
    TestHost t(config);
    ASSERT_TRUE(t.StartFromBuildList());
    // The officers behind the start follow the figure, and their grab points would stand
    // beside the katana in the hand's trigger; this run is about the figure alone.
    for (const char* police : {"Police Patrol", "Police Post", "Police Enemies"})
        if (engine::SceneObject* p = engine::SceneObject::Find(police)) p->SetActive(false);
    ASSERT_TRUE(t.PlayInputScript("human-form"));
    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    DHuman* human = hub->DHumanScript.Get();
    DGrabChecker* grab = hub->DGrabCheckerScript.Get();
    ASSERT_TRUE(human && grab);
    auto* tpe = human->owner()->GetComponent<Varnholt::ThirdPersonEngine>();
    engine::Animator* animator = human->Animator();
    engine::Rigidbody* body = human->Rigidbody();
    engine::SceneObject* katana = engine::SceneObject::Find("Katana");
    ASSERT_TRUE(tpe && katana);

    std::set<std::string> abilities, states;
    // The rush effects the camera's speed effect drives on the figure.
    auto* speedEffect = engine::FindFirstObjectOfType<SpeedEffect>();
    ASSERT_NE(speedEffect, nullptr);
    engine::ParticleSystem* rocket = speedEffect->humanRocket.Get();
    engine::TrailRenderer* trail = speedEffect->trail_R.Get();
    ASSERT_TRUE(rocket && trail && speedEffect->trail_L);
    bool rushed = false;
    float walkSpeed = 0, runSpeed = 0, ledgeTop = 0;
    bool gestureEnded = false, heldKatana = false;
    const int last = std::getenv("ANTLER_HUMAN_SHOT") ? config.screenshotFrame + 1 : 960;
    while (int(engine::Time::frameCount()) < last) {
        t.Step();
        const int f = int(engine::Time::frameCount());
        if (Varnholt::ThirdPersonAbility* a = tpe->ActiveAbility()) abilities.insert(a->TypeName());
        states.insert(std::string(animator->GetCurrentStateInfo(0).name()));
        const engine::Vector3 v = body->velocity();
        const float speed = engine::Vector3{v.x, 0, v.z}.Magnitude();
        if (f == 70) {
            EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Human);
            EXPECT_FALSE(body->isKinematic());
        }
        if (f == 200) walkSpeed = speed;
        if (f > 230 && f < 392 && tpe->isGrounded) runSpeed = std::max(runSpeed, speed);
        if (rocket->isPlaying() && rocket->particleCount() > 0 && trail->enabled() && trail->pointCount() >= 2)
            rushed = true;
        if (f == 370) ledgeTop = human->transform()->position().y;
        if (f == 460) {
            EXPECT_NEAR(human->transform()->position().y, 0, 0.05f);  // down from the ledge
            EXPECT_TRUE(tpe->isGrounded);
        }
        if (f > 540 && f < 680 && !human->IsPlayingAnim) gestureEnded = true;
        if (f == 700) {
            EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
        }
        if (f == 760) {
            EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Human);
            heldKatana = grab->CurrentGrabType == GrabType::Katana && grab->isGrabing;
        }
    }
    EXPECT_GT(walkSpeed, 1.0f);
    EXPECT_LT(walkSpeed, 3.0f);
    EXPECT_GT(runSpeed, 5.0f);
    EXPECT_NEAR(ledgeTop, 1.2f, 0.05f);
    for (const char* a : {"Locomotion", "JumpAbility", "FallAbility", "RollAbility"})
        EXPECT_TRUE(abilities.count(a)) << a;
    for (const char* s : {"Grounded Move", "Air.Jump", "Air.Falling", "Roll", "Greet", "Sword"})
        EXPECT_TRUE(states.count(s)) << s;
    EXPECT_TRUE(gestureEnded);
    EXPECT_TRUE(heldKatana);
    // Running, the figure showed its rocket and hand trails; as the deer again, none.
    EXPECT_TRUE(rushed);
    EXPECT_FALSE(rocket->isPlaying());
    EXPECT_FALSE(trail->enabled());
    // The last release: the deer again, the katana back on the ground.
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_FALSE(grab->isGrabing);
    EXPECT_TRUE(katana->transform()->Find("Model")->owner()->activeSelf());
}
