#include <gtest/gtest.h>

#include <cmath>

#include "HumanFigureFixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "player/humanform/AnimatorManager.h"
#include "player/humanform/FallAbility.h"
#include "player/humanform/JumpAbility.h"
#include "player/humanform/Locomotion.h"
#include "player/humanform/RollAbility.h"
#include "player/humanform/StepUp.h"
#include "player/humanform/tpPlayerInput.h"

using engine::Vector3;
using Varnholt::FallAbility;
using Varnholt::JumpAbility;
using Varnholt::Locomotion;
using Varnholt::RollAbility;

namespace {
const char* kSlopes = R"(
    { "name": "Slope46", "transform": { "position": [10, 0, 0], "rotation": [-46, 0, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [4, 0.2, 8] } } ] },
    { "name": "Slope44", "transform": { "position": [-10, 0, 0], "rotation": [-44, 0, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [4, 0.2, 8] } } ] },
    { "name": "Platform", "transform": { "position": [0, 0.5, 20] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [4, 1, 4] } } ] },
    { "name": "Step", "transform": { "position": [0, 0.125, -20] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [4, 0.25, 2] } } ] })";

Vector3 Flat(Vector3 v) {
    return Vector3{v.x, 0, v.z};
}
}  // namespace

TEST_F(HumanFigure, SteepSlopeTiltsAndPushesButDoesNotGroundWhileAWalkableOneDoes) {
    Boot(kSlopes);
    BecomeHuman();
    // Above each slope's middle, the ray's reach away.
    for (auto [x, walkable] : {std::pair{10.0f, false}, std::pair{-10.0f, true}}) {
        SCOPED_TRACE(x);
        Place(Vector3{x, 0.1f, 0});
        tpe_->isGrounded = true;  // a grounded flag from before does not survive a steep slope
        tpe_->GroundCheck();
        EXPECT_EQ(tpe_->isGrounded, walkable);
        if (walkable) {
            EXPECT_GT(std::abs(tpe_->groundNormal.z), 0.6f);
            EXPECT_NEAR(human_->transform()->eulerAngles().x, 0, 1e-3f);  // stands upright
        } else {
            EXPECT_EQ(tpe_->groundNormal, Vector3::Up());
            const float pitch = human_->transform()->eulerAngles().x;
            EXPECT_GT(std::min(pitch, 360 - pitch), 10.0f);  // leans to the slope
        }
    }
    // Holding forward on the steep slope edges the body along its forward axis each check.
    Keys({{"w", 1}});
    Place(Vector3{10, 0.1f, 0});
    const Vector3 before = human_->transform()->position();
    tpe_->GroundCheck();
    const Vector3 moved = human_->transform()->position() - before;
    EXPECT_NEAR(moved.Magnitude(), tpe_->wallUp, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(moved.Normalized(), human_->transform()->forward()), 1, 1e-3f);
}

TEST_F(HumanFigure, WalkingOffAnEdgeFallsAndLandsAndCannotJumpInMidAir) {
    Boot(kSlopes);
    BecomeHuman();
    Place(Vector3{0, 1, 19});
    t_->Step(10);
    ASSERT_TRUE(tpe_->isGrounded);
    ASSERT_EQ(tpe_->ActiveAbility(), Figure<Locomotion>());
    // Run off the platform's far edge (at z 22) with Jump held: no jump once over the edge.
    Keys({{"w", 1}});
    bool fell = false, jumpedInAir = false;
    for (int i = 0; i < 90; ++i) {
        const bool overEdge =
            human_->transform()->position().z > 22.4f && human_->transform()->position().y > 0.2f;
        if (overEdge) {
            if (tpe_->ActiveAbility() == Figure<FallAbility>()) fell = true;
            if (tpe_->ActiveAbility() == Figure<JumpAbility>()) jumpedInAir = true;
            EXPECT_FALSE(tpe_->isGrounded);
        }
        t_->Step();
    }
    EXPECT_TRUE(fell);
    EXPECT_FALSE(jumpedInAir);
    EXPECT_NEAR(human_->transform()->position().y, 0, 0.05f);
    EXPECT_TRUE(tpe_->isGrounded);
    EXPECT_EQ(tpe_->ActiveAbility(), Figure<Locomotion>());
}

// Jump from standing: straight up, no turn; while moving: turned to the move and off at 7 per
// second; in the deer form the figure does not jump at all.
TEST_F(HumanFigure, JumpStartsOnlyInHumanFormAndLeavesAsTheStickSays) {
    struct Case {
        const char* name;
        bool human;
        const char* key;     // stick key held (world axes: no camera here)
        float yaw;           // expected facing after take-off
        Vector3 horizontal;  // expected horizontal velocity just after take-off
    };
    for (const Case& c : {Case{"standing", true, "", 30, Vector3::Zero()},
                          Case{"moving right", true, "d", 90, Vector3{7, 0, 0}},
                          Case{"deer form", false, "", 30, Vector3::Zero()}}) {
        SCOPED_TRACE(c.name);
        Boot();
        if (c.human) BecomeHuman();
        Place(Vector3::Zero(), 30);
        t_->Step(5);
        std::vector<std::pair<std::string, int>> keys{{"space", 1}};
        if (*c.key) keys.emplace_back(c.key, 1);
        // The move vector is read in physics steps: hold the stick a step ahead of Jump.
        if (*c.key) Keys({{c.key, 1}}, 20);
        JumpAbility* jump = Figure<JumpAbility>();
        bool started = false;
        for (int i = 0; i < 4 && !started; ++i) {
            Keys(keys);
            started = jump->Active;
        }
        EXPECT_EQ(started, c.human);
        if (!c.human) continue;
        EXPECT_NEAR(Body()->velocity().y, jump->jumpPower, 0.5f);
        EXPECT_NEAR(std::fmod(human_->transform()->eulerAngles().y + 360, 360), c.yaw, 1.0f);
        EXPECT_NEAR((Flat(Body()->velocity()) - c.horizontal).Magnitude(), 0, 0.6f);
        EXPECT_FALSE(tpe_->isGrounded);
    }
}

TEST_F(HumanFigure, HardLandingFromThirteenPerSecondNotFromTwelvePointNine) {
    Boot();
    BecomeHuman();
    FallAbility* fall = Figure<FallAbility>();
    for (auto [speed, hard] : {std::pair{-12.9f, false}, std::pair{-13.0f, true}}) {
        SCOPED_TRACE(speed);
        fall->isHardLand = false;
        fall->m_CurrentStatePlaying = "Air.Falling";
        tpe_->isGrounded = true;
        Body()->SetVelocity(Vector3{0, speed, 0});
        EXPECT_EQ(fall->TryExitAbility(), !hard);
        EXPECT_EQ(fall->isHardLand, hard);
        EXPECT_EQ(fall->m_CurrentStatePlaying, hard ? "Air.Hard Landing" : "Air.Falling");
        EXPECT_EQ(fall->m_UseRootMotion, hard);
        // A hard landing keeps the ability until its animation ends.
        if (hard) {
            Body()->SetVelocity(Vector3::Zero());
            EXPECT_FALSE(fall->TryExitAbility());
        }
        fall->m_UseRootMotion = false;
    }
    // Not grounded: the fall goes on whatever the speed.
    tpe_->isGrounded = false;
    Body()->SetVelocity(Vector3{0, -20, 0});
    EXPECT_FALSE(fall->TryExitAbility());
}

TEST_F(HumanFigure, RollRunsOnAHalfCapsuleAndGivesItBack) {
    Boot();
    BecomeHuman();
    t_->Step(60);
    auto* capsule = Figure<engine::CapsuleCollider>();
    const float height = capsule->height();
    const Vector3 center = capsule->center();
    RollAbility* roll = Figure<RollAbility>();
    Keys({{"left shift", 1}}, 3);
    ASSERT_TRUE(roll->Active);
    bool halfThroughout = true;
    for (int i = 0; i < 120 && roll->Active; ++i) {
        halfThroughout &= std::abs(capsule->height() - height * 0.5f) < 1e-5f;
        EXPECT_NEAR(Flat(Body()->velocity()).Magnitude(), roll->speedOnRolling, 0.5f);
        t_->Step();
    }
    EXPECT_TRUE(halfThroughout);
    EXPECT_FALSE(roll->Active);
    EXPECT_FLOAT_EQ(capsule->height(), height);
    EXPECT_EQ(capsule->center(), center);
    // Holding the button does not roll again.
    t_->Step(30);
    EXPECT_FALSE(roll->Active);
}

TEST_F(HumanFigure, StepUpLiftsAtMostOnceInItsWaitAndNeverStandingStill) {
    Boot(kSlopes);
    BecomeHuman();
    Varnholt::StepUp* step =
        human_->owner()->transform()->Find("StepUp")->owner()->GetComponent<Varnholt::StepUp>();
    ASSERT_NE(step, nullptr);
    engine::Collider* block = engine::SceneObject::Find("Step")
                                  ? engine::SceneObject::Find("Step")->GetComponent<engine::BoxCollider>()
                                  : nullptr;
    ASSERT_NE(block, nullptr);
    t_->Step(30);
    // Standing still: the trigger's notices lift nothing.
    for (int i = 0; i < 30; ++i) {
        step->OnTriggerStay(*block);
        t_->Step();
    }
    EXPECT_LE(step->remainingTime, 0);
    // Moving: lifts come no closer than the wait.
    Keys({{"w", 1}});
    std::vector<double> lifts;
    for (int i = 0; i < 60; ++i) {
        const float before = step->remainingTime;
        tpe_->isGrounded = true;
        step->OnTriggerStay(*block);
        if (step->remainingTime > before) lifts.push_back(engine::Time::time());
        t_->Step();
    }
    ASSERT_GE(lifts.size(), 3u);
    for (size_t i = 1; i < lifts.size(); ++i) EXPECT_GE(lifts[i] - lifts[i - 1], step->waitTime - 1e-3);
}

// Without a camera the stick reads along the world axes (and the missing camera is reported
// once, not looked for every step).
TEST_F(HumanFigure, InputWithoutACameraUsesTheWorldAxes) {
    Boot();
    BecomeHuman();
    tpPlayerInput* input = Figure<tpPlayerInput>();
    EXPECT_FALSE(input->m_Camera);
    Keys({{"d", 1}}, 30);
    EXPECT_NEAR((input->RelativeInput() - Vector3{1, 0, 0}).Magnitude(), 0, 1e-3f);
    Keys({{"d", 0}, {"w", 1}}, 30);
    EXPECT_NEAR((input->RelativeInput() - Vector3{0, 0, 1}).Magnitude(), 0, 1e-3f);
    EXPECT_EQ(t_->CountLogged("There is no Camera in the scene. Please add a camera!"), 1);
}

// The stick's push in the air comes once per physics step: the same game time gives the same
// push at any frame rate.
TEST_F(HumanFigure, AirControlDoesNotDependOnTheFrameRate) {
    float gained[2] = {};
    const float deltas[2] = {1.0f / 30.0f, 1.0f / 120.0f};
    for (int k = 0; k < 2; ++k) {
        Boot(R"({ "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] })",
             deltas[k]);
        BecomeHuman();
        Place(Vector3{0, 60, 0});
        t_->Step(2);
        Keys({{"w", 1}});
        const float before = Body()->velocity().z;
        StepSeconds(0.5f);
        gained[k] = Body()->velocity().z - before;
        ASSERT_FALSE(tpe_->isGrounded);
    }
    EXPECT_GT(gained[0], 1.0f);
    EXPECT_NEAR(gained[0], gained[1], 0.05f * gained[0]);
}

// In the air the body falls at twice gravity; with another controller on the body, at gravity.
TEST_F(HumanFigure, ExtraGravityInTheAirUnlessAnotherControllerDrives) {
    for (bool other : {false, true}) {
        SCOPED_TRACE(other);
        Boot();
        BecomeHuman();
        Place(Vector3{0, 80, 0});
        t_->Step(2);
        tpe_->isOtherController = other;
        const float before = Body()->velocity().y;
        StepSeconds(0.5f);
        const float g = std::abs(engine::Physics::gravity().y);
        EXPECT_NEAR(Body()->velocity().y - before, -(other ? 1 : 2) * g * 0.5f, 0.15f * g);
    }
}

// A looping state never counts as finished; a non-looping one from 90 % of its length.
TEST_F(HumanFigure, AnAnimationCountsAsFinishedFromNinetyPercentUnlessItLoops) {
    Boot();
    auto* animator = Figure<Varnholt::AnimatorManager>();
    engine::Animator* a = human_->Animator();
    struct Case {
        const char* state;
        float time;
        bool finished;
    };
    for (const Case& c : {Case{"Grounded", 0.95f, false}, Case{"Roll", 0.85f, false},
                          Case{"Roll", 0.92f, true}, Case{"Greet", 0.5f, false}}) {
        a->Play(c.state, 0, c.time);
        a->Advance(0);
        EXPECT_EQ(animator->HasFinishedAnimation(c.state), c.finished) << c.state << " " << c.time;
        EXPECT_FALSE(animator->HasFinishedAnimation("Dance"));  // not the playing state
    }
}
