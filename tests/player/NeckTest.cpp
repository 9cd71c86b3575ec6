// The deer's neck, antlers and ragdoll: the stuck spring, the neck press rules, the markers'
// lifetime, the ragdoll on and off, the pause hook, and a scripted stretch in the city.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/kits/locomotion/AnimalInput.h"
#include "engine/kits/locomotion/AnimalLookAt.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "flow/TimeScaleManager.h"
#include "player/DBread.h"
#include "player/GravityController.h"
#include "player/HeadController.h"
#include "player/RayController.h"
#include "player/VorrelManager.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

TEST(NeckSpring, StrengthGrowsWithTimeStuckWithinItsBounds) {
    struct Case {
        float seconds, strength;
    } cases[] = {{-1, 600}, {0, 600}, {0.5f, 1000}, {1, 1400}, {10, 8600}, {18, 15000}, {60, 15000}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(HeadController::StuckSpring(c.seconds), c.strength) << c.seconds << " s";
}

// The deer template on a ground box, facing a wall 5 m ahead, with the update loop.
class Neck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.Start(R"({"objects": [
            { "name": "UpdateManager", "components": [ { "type": "UpdateManager" } ] },
            { "name": "Camera", "tag": "MainCamera", "transform": { "position": [0, 4, -6] },
              "components": [ { "type": "Camera" } ] },
            { "name": "Ground", "layer": "Ground", "transform": { "position": [0, -0.5, 0] },
              "components": [ { "type": "BoxCollider", "fields": { "size": [100, 1, 100] } } ] },
            { "name": "Wall", "transform": { "position": [0, 3, 6] },
              "components": [ { "type": "BoxCollider", "fields": { "size": [20, 6, 1] } } ] },
            { "template": "Prefabs/Deer", "name": "Deer" } ]})"));
        t_.Step(5);
        hub_ = VorrelManager::Instance();
        ASSERT_NE(hub_, nullptr);
        head_ = hub_->HeadControllerScript.Get();
        ASSERT_NE(head_, nullptr);
        wall_ = SceneObject::Find("Wall");
        ASSERT_NE(wall_, nullptr);
    }
    void TearDown() override { engine::Time::SetTimeScale(1); }

    // Presses the neck where the deer aims and steps until the antlers are in (at most 2 s).
    bool Stick() {
        head_->GetButtonDown_Neck();
        for (int i = 0; i < 120 && !head_->IsStuck; ++i) t_.Step();
        return head_->IsStuck;
    }
    int Markers() const { return wall_->transform()->childCount(); }
    bool HeadHome() const {
        return head_->headTransform->parent() == head_->headParent.Get() &&
               (head_->headTransform->localPosition() - head_->headPosi_original).Magnitude() < 1e-4f;
    }

    TestHost t_;
    VorrelManager* hub_ = nullptr;
    HeadController* head_ = nullptr;
    SceneObject* wall_ = nullptr;
};

TEST_F(Neck, PressStretchesTheHeadIntoTheWallAndTheSpringRamps) {
    ASSERT_TRUE(head_->RayCTRL->IsStickable());
    head_->GetButtonDown_Neck();
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ragdoll);  // limp from the swing on
    EXPECT_EQ(Markers(), 1);
    SceneObject* marker = head_->currentStuckPosiObj.Get();
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->transform()->GetChild(0)->owner()->activeSelf());  // the tip shows once stuck
    int frames = 0;
    while (!head_->IsStuck && frames < 120) {
        t_.Step();
        ++frames;
    }
    ASSERT_TRUE(head_->IsStuck);
    // Swing 0.25 s, then about 5 m at 0.01 s per unit.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 22);
    EXPECT_TRUE(marker->transform()->GetChild(0)->owner()->activeSelf());
    EXPECT_NEAR(head_->headTransform->position().z, 5.5f, 0.1f);  // on the wall's face
    EXPECT_FLOAT_EQ(head_->spring->spring(), head_->springPower);
    t_.Step();
    const float since = static_cast<float>(engine::Time::time()) - head_->lastStuckTime;
    EXPECT_FLOAT_EQ(head_->spring->spring(), HeadController::StuckSpring(since));
    EXPECT_LT(head_->spring->spring(), head_->springPower);
    // The head keeps to the marker while the body hangs on the spring.
    t_.Step(30);
    EXPECT_TRUE(head_->IsStuck);
    EXPECT_NEAR((head_->headTransform->position() - marker->transform()->position()).Magnitude(), 0, 1e-3f);
}

TEST_F(Neck, PressDoesNothingInBreadHumanRideOrWithNothingToStickTo) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    } cases[] = {
        {"bread", [this] { hub_->DBreadScript->DeerIsBread = true; }},
        {"human", [this] { hub_->CurrentSTATE.SetValueIfNotEqual(DSTATE::Human); }},
        {"ride", [this] { hub_->CurrentSTATE.SetValueIfNotEqual(DSTATE::Ride); }},
        // The probes remember a lost hit for a second.
        {"nothing", [this] {
             wall_->SetActive(false);
             t_.Step(70);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const DSTATE state = VorrelManager::CurrentSTATEValue();
        head_->GetButtonDown_Neck();
        EXPECT_EQ(head_->currentStuckPosiObj.Get(), nullptr);
        EXPECT_EQ(VorrelManager::CurrentSTATEValue(), state);  // not limp
        t_.Step(40);
        EXPECT_FALSE(head_->IsStuck);
        EXPECT_EQ(Markers(), 0);
        EXPECT_TRUE(HeadHome());
        hub_->DBreadScript->DeerIsBread = false;
        wall_->SetActive(true);
        hub_->CurrentSTATE.SetValueIfNotEqual(DSTATE::Normal);
        t_.Step(2);
    }
}

TEST_F(Neck, TargetDestroyedWhileStuckReleasesAtTheNextPhysicsStep) {
    ASSERT_TRUE(Stick());
    engine::Ref<SceneObject> marker = head_->currentStuckPosiObj;
    engine::Destroy(wall_);
    t_.Step();  // the wall and its marker go at the end of this frame
    EXPECT_TRUE(head_->IsStuck);
    const double destroyedAt = engine::Time::fixedTime();
    while (engine::Time::fixedTime() == destroyedAt) t_.Step();  // the next physics step
    EXPECT_FALSE(head_->IsStuck);
    EXPECT_EQ(marker.Get(), nullptr);
    EXPECT_EQ(head_->currentStuckPosiObj.Get(), nullptr);
    EXPECT_TRUE(HeadHome());
    t_.Step();
    EXPECT_EQ(head_->spring->spring(), 0);
}

TEST_F(Neck, ReleaseReturnsTheHeadAndDestroysTheMarkerEveryStretch) {
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(Stick()) << round;
        engine::Ref<SceneObject> marker = head_->currentStuckPosiObj;
        head_->GetButtonUp_Neck();
        EXPECT_FALSE(head_->IsStuck);
        EXPECT_TRUE(HeadHome());
        const Vector3 neck = head_->neckTransform->localEulerAngles();
        EXPECT_NEAR(neck.z, HeadController::kNeckRestAngles.z, 1e-3f);
        t_.Step();
        EXPECT_EQ(marker.Get(), nullptr) << round;  // not left behind on the wall
        EXPECT_EQ(Markers(), 0) << round;
        EXPECT_TRUE(head_->rig->useGravity());
        // Still limp until a jump gets it up.
        EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ragdoll);
        head_->GetButtonDown_Jump();
        EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
        EXPECT_FALSE(head_->rig->useGravity());  // own gravity again, not both pulls
        t_.Step(30);
    }
}

TEST_F(Neck, ReleaseDuringTheSwingEndsTheStretchWithoutSticking) {
    head_->GetButtonDown_Neck();
    t_.Step(5);  // still swinging
    head_->GetButtonUp_Neck();
    EXPECT_TRUE(HeadHome());
    t_.Step(60);
    EXPECT_FALSE(head_->IsStuck);
    EXPECT_EQ(Markers(), 0);
    EXPECT_TRUE(HeadHome());
}

TEST_F(Neck, SwitchingTheBodyOffEndsAStretchAtAnyStage) {
    for (int stage : {0, 1}) {
        SCOPED_TRACE(stage == 0 ? "travelling" : "stuck");
        if (stage == 0) {
            head_->GetButtonDown_Neck();
            t_.Step(15);  // past the swing: the head is detached and on its way
            ASSERT_NE(head_->headTransform->parent(), head_->headParent.Get());
        } else {
            ASSERT_TRUE(Stick());
        }
        head_->owner()->SetActive(false);
        EXPECT_FALSE(head_->IsStuck);
        EXPECT_TRUE(HeadHome());
        t_.Step();
        EXPECT_EQ(Markers(), 0);
        head_->owner()->SetActive(true);
        head_->GetButtonDown_Jump();
        t_.Step(30);
    }
}

TEST_F(Neck, DestroyingTheBodyMidTravelTakesTheHeadAndMarkerWithIt) {
    head_->GetButtonDown_Neck();
    t_.Step(15);
    ASSERT_NE(head_->headTransform->parent(), head_->headParent.Get());  // detached, on its way
    engine::Ref<SceneObject> headObject = head_->headTransform->owner();
    engine::Ref<SceneObject> marker = head_->currentStuckPosiObj;
    ASSERT_TRUE(marker);
    engine::Destroy(head_->owner());
    t_.Step();
    EXPECT_FALSE(headObject);
    EXPECT_FALSE(marker);
}

TEST_F(Neck, JumpWhileStuckPullsOutAndGetsUp) {
    ASSERT_TRUE(Stick());
    head_->GetButtonDown_Jump();
    EXPECT_FALSE(head_->IsStuck);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_TRUE(t_.Logged("起き上がるよ"));
    t_.Step();
    EXPECT_EQ(Markers(), 0);
}

TEST_F(Neck, ActivateRagDollWithAndWithoutDeath) {
    for (bool isDead : {false, true}) {
        SCOPED_TRACE(isDead ? "dead" : "knocked over");
        engine::PuppetMaster* puppet = hub_->VorrelPuppet.Get();
        ASSERT_NE(puppet, nullptr);
        head_->ActivateRagDoll(isDead);
        EXPECT_EQ(VorrelManager::CurrentSTATEValue(), isDead ? DSTATE::Normal : DSTATE::Ragdoll);
        EXPECT_EQ(puppet->mappingWeight, 1);
        EXPECT_EQ(puppet->state(), engine::PuppetState::Dead);
        EXPECT_NE(puppet->mode(), engine::PuppetMode::Kinematic);  // the limp body falls
        EXPECT_FALSE(head_->animator->enabled());
        EXPECT_FALSE(head_->animal->enabled());
        EXPECT_FALSE(head_->riderInput->enabled());
        EXPECT_FALSE(head_->gravity->enabled());
        EXPECT_FALSE(head_->rig->useGravity());
        EXPECT_FALSE(head_->lookAt->aim);
        t_.Step(10);
        // The body follows the ragdoll in Ragdoll; a dead-but-Normal deer keeps its own.
        head_->DisactivateRagDoll();
        EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
        EXPECT_EQ(puppet->state(), engine::PuppetState::Alive);
        EXPECT_EQ(puppet->mappingWeight, 0);
        EXPECT_TRUE(head_->animator->enabled());
        EXPECT_TRUE(head_->animal->enabled());
        EXPECT_TRUE(head_->riderInput->enabled());
        EXPECT_TRUE(head_->gravity->enabled());
        EXPECT_EQ(t_.CountLogged("起き上がるよ"), isDead ? 2 : 1);
        t_.Step(30);
    }
}

TEST_F(Neck, DeathWhileStuckKillsThePuppetButKeepsTheState) {
    ASSERT_TRUE(Stick());
    hub_->CurrentSTATE.SetValueIfNotEqual(DSTATE::Dead);  // the hub's death runs ActivateRagDoll(true)
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Dead);
    EXPECT_EQ(hub_->VorrelPuppet->state(), engine::PuppetState::Dead);
}

TEST_F(Neck, TimeScaleChangeFreezesNormalAndHumanAndLetsARagdollGo) {
    auto InPausedPose = [this] {
        return head_->animator->GetCurrentStateInfo(0).IsName("Paused") ||
               head_->animator->GetNextStateInfo(0).IsName("Paused");
    };
    engine::Collider* pauseCollider = hub_->inPauseCollider.Get();
    ASSERT_NE(pauseCollider, nullptr);
    for (DSTATE state : {DSTATE::Normal, DSTATE::Human}) {
        SCOPED_TRACE(int(state));
        hub_->CurrentSTATE.SetValueIfNotEqual(state);
        t_.ClearLog();
        TimeScaleManager::ToZero();
        EXPECT_TRUE(t_.Logged("TimeScaleChange ; True"));
        EXPECT_FALSE(head_->animal->enabled());
        EXPECT_TRUE(head_->rig->isKinematic());
        EXPECT_TRUE(pauseCollider->enabled());
        EXPECT_TRUE(head_->animator->GetBool("Paused"));
        t_.Step(3);
        EXPECT_TRUE(InPausedPose());
        TimeScaleManager::ToOne();
        EXPECT_TRUE(t_.Logged("TimeScaleChange ; False"));
        EXPECT_TRUE(head_->animal->enabled());
        EXPECT_FALSE(head_->rig->isKinematic());
        EXPECT_FALSE(pauseCollider->enabled());
        EXPECT_TRUE(head_->animator->GetBool("Paused"));
        t_.Step(30);
        EXPECT_FALSE(InPausedPose());  // the second trigger leads back out
        hub_->CurrentSTATE.SetValueIfNotEqual(DSTATE::Normal);
    }
    // A stuck ragdoll lets go when paused; resuming changes nothing more.
    ASSERT_TRUE(Stick());
    TimeScaleManager::ToZero();
    EXPECT_FALSE(head_->IsStuck);
    EXPECT_TRUE(HeadHome());
    EXPECT_TRUE(head_->animal->enabled() == false);  // still limp
    TimeScaleManager::ToOne();
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ragdoll);
    EXPECT_FALSE(pauseCollider->enabled());
}

TEST_F(Neck, BodyIsKinematicOutsideNormalAndRagdoll) {
    struct Case {
        DSTATE state;
        bool kinematic;
    } cases[] = {{DSTATE::Ride, true}, {DSTATE::Human, true}, {DSTATE::Photo, true}, {DSTATE::Normal, false}};
    for (const Case& c : cases) {
        hub_->CurrentSTATE.SetValueIfNotEqual(c.state);
        t_.Step();
        EXPECT_EQ(head_->rig->isKinematic(), c.kinematic) << int(c.state);
    }
}

TEST_F(Neck, BodyPartsKeepTheirBodiesTogether) {
    engine::PuppetMaster* puppet = hub_->VorrelPuppet.Get();
    EXPECT_EQ(puppet->mode(), engine::PuppetMode::Kinematic);  // from the start, until it goes limp
    EXPECT_FALSE(head_->rig->useGravity());                    // the body's own gravity instead
    // The ground follower keeps its height under the deer.
    SceneObject* under = SceneObject::Find("UnderGround");
    ASSERT_NE(under, nullptr);
    const float height = under->transform()->position().y;
    head_->transform()->SetPosition(Vector3{3, 0, -2});
    t_.Step(2);
    EXPECT_NEAR(under->transform()->position().x, VorrelManager::DPosition().x, 1e-3f);
    EXPECT_NEAR(under->transform()->position().z, VorrelManager::DPosition().z, 1e-3f);
    EXPECT_FLOAT_EQ(under->transform()->position().y, height);
    // In Ragdoll the body follows the ragdoll's pelvis, upright, standing on the ground under it.
    head_->ActivateRagDoll(false);
    t_.Step(20);
    const Vector3 body = head_->transform()->position();
    const Vector3 pelvis = hub_->VorrelPuppetPelvisRigidbody->transform()->position();
    EXPECT_LT(Flat(body - pelvis), 0.2f);
    EXPECT_GT(body.y, -0.05f);
    EXPECT_LT(body.y, pelvis.y);
    EXPECT_NEAR(head_->transform()->eulerAngles().x, 0, 1e-3f);
}

// The puppet's pelvis and the body's pelvis bone are the same point in the torso, so a standing
// deer neither jumps nor sinks when it goes limp and gets up again at once.
TEST_F(Neck, StandingRagdollStartsAndEndsInPlace) {
    t_.Step(30);  // standing on the ground
    const Vector3 body = head_->transform()->position();
    const Vector3 bone = head_->pelvisTransform->position();
    EXPECT_GT(bone.y - body.y, 0.5f);  // the pelvis bone is in the torso, not at the feet
    head_->ActivateRagDoll(false);
    EXPECT_LT((hub_->VorrelPuppetPelvisRigidbody->transform()->position() - bone).Magnitude(), 1e-3f);
    head_->DisactivateRagDoll();
    EXPECT_LT((head_->transform()->position() - body).Magnitude(), 1e-3f);
    EXPECT_LT((head_->pelvisTransform->position() - bone).Magnitude(), 1e-3f);
}

// Rolled onto its side, the ragdoll keeps the body (hit box, shadow) under its torso, and the
// deer gets up on the ground there, upright.
TEST_F(Neck, RagdollOnItsSideKeepsTheBodyUnderTheTorso) {
    head_->ActivateRagDoll(false);
    engine::Rigidbody* pelvis = hub_->VorrelPuppetPelvisRigidbody.Get();
    t_.Step();
    pelvis->SetAngularVelocity(Vector3{0, 0, 8});  // knocked over sideways
    pelvis->SetVelocity(Vector3{-3, 0, 0});
    t_.Step(90);
    const Vector3 torso = pelvis->transform()->position();
    const Vector3 up = pelvis->transform()->rotation() * Vector3{0, 1, 0};
    ASSERT_LT(std::fabs(up.y), 0.6f) << "the ragdoll should lie on its side";
    EXPECT_LT(torso.y, 0.6f);
    const Vector3 body = head_->transform()->position();
    EXPECT_LT(Flat(body - torso), 0.3f);
    EXPECT_NEAR(body.y, 0, 0.1f);
    EXPECT_LT(Flat(hub_->DHitboxPoint->position() - torso), 0.3f);
    SceneObject* under = SceneObject::Find("UnderGround");
    EXPECT_LT(Flat(under->transform()->position() - torso), 0.3f);

    head_->DisactivateRagDoll();
    EXPECT_LT(Flat(head_->transform()->position() - torso), 0.3f);
    EXPECT_NEAR(head_->transform()->position().y, 0, 0.1f);
    EXPECT_LT(engine::Quaternion::Angle(head_->pelvisTransform->rotation(), engine::Quaternion::Identity()), 1.0f);
    // Still upright a while later with the bones showing the bodies, as the game leaves them.
    hub_->VorrelPuppet->mappingWeight = 1;
    t_.Step(40);
    EXPECT_LT(engine::Quaternion::Angle(head_->pelvisTransform->rotation(), head_->transform()->rotation()), 5.0f);
    EXPECT_LT(Vector3::Distance(head_->pelvisTransform->position(), head_->transform()->TransformPoint(Vector3{0, 1, 0})),
              0.05f);
}

// Alive, the leg bodies follow their bones; limp, they swing on their hips and the bones show them.
TEST_F(Neck, LimpLegsFlopAndAliveOnesFollowTheirBones) {
    engine::PuppetMaster* puppet = hub_->VorrelPuppet.Get();
    struct Leg {
        engine::Rigidbody* body;
        engine::Transform* bone;
        engine::Quaternion rest;  // the leg's rotation relative to the pelvis, standing
    };
    std::vector<Leg> legs;
    engine::Rigidbody* pelvis = puppet->pelvisBody();
    for (const auto& m : puppet->muscles) {
        if (m.body.Get() == pelvis || m.body.Get() == puppet->neckBody()) continue;
        ASSERT_NE(m.body.Get(), nullptr);
        ASSERT_NE(m.target.Get(), nullptr);
        legs.push_back({m.body.Get(), m.target.Get(), pelvis->rotation().Inverse() * m.body->rotation()});
    }
    ASSERT_EQ(legs.size(), 4u);
    head_->animator->SetEnabled(false);  // the test poses the leg in its place
    legs[0].bone->SetLocalEulerAngles(Vector3{30, 0, 0});
    t_.Step(3);
    for (const Leg& l : legs) {
        EXPECT_LT((l.body->position() - l.bone->position()).Magnitude(), 0.02f);
        EXPECT_LT(engine::Quaternion::Angle(l.body->rotation(), l.bone->rotation()), 2.0f);
    }
    EXPECT_NEAR(engine::Quaternion::Angle(pelvis->rotation().Inverse() * legs[0].body->rotation(), legs[0].rest), 30, 2);
    legs[0].bone->SetLocalEulerAngles(Vector3{});
    head_->animator->SetEnabled(true);
    t_.Step(3);
    head_->ActivateRagDoll(false);
    t_.Step();
    pelvis->SetVelocity(Vector3{0, 1, 3});  // a knock from behind
    t_.Step(60);
    float most = 0;
    for (const Leg& l : legs) {
        const engine::Quaternion now = pelvis->rotation().Inverse() * l.body->rotation();
        most = std::max(most, engine::Quaternion::Angle(now, l.rest));
        EXPECT_LT(engine::Quaternion::Angle(l.body->rotation(), l.bone->rotation()), 2.0f);  // mapped
        EXPECT_LT((l.body->position() - pelvis->position()).Magnitude(), 1.0f);             // still on the hip
    }
    EXPECT_GT(most, 15.0f);
}

TEST(NeckGravity, OwnGravityPullsWhateverTheMassAndReplacesTheEngines) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        { "name": "UpdateManager", "components": [ { "type": "UpdateManager" } ] },
        { "name": "Light", "transform": { "position": [0, 10, 0] }, "components": [
            { "type": "Rigidbody", "fields": { "mass": 1 } }, { "type": "SphereCollider" },
            { "type": "GravityController", "fields": { "localGravity": [0, -20, 0] } } ] },
        { "name": "Heavy", "transform": { "position": [5, 10, 0] }, "components": [
            { "type": "Rigidbody", "fields": { "mass": 500 } }, { "type": "SphereCollider" },
            { "type": "GravityController", "fields": { "localGravity": [0, -20, 0] } } ] } ]})"));
    t.Step(31);  // about half a second of physics steps after the first frame
    for (const char* name : {"Light", "Heavy"}) {
        auto* body = SceneObject::Find(name)->GetComponent<engine::Rigidbody>();
        EXPECT_FALSE(body->useGravity()) << name;
        EXPECT_NEAR(body->velocity().y, -20.0f * static_cast<float>(engine::Time::fixedTime() - 0.02), 0.5f) << name;
    }
}

TEST(NeckSteering, StickPushesAndRollsTheBodyOnlyWhenItMayActOutsideARagdoll) {
    for (bool deersRagdoll : {false, true}) {
        SCOPED_TRACE(deersRagdoll ? "deer's ragdoll, no deer in Ragdoll" : "any body");
        TestHost t;
        ASSERT_TRUE(t.Start(std::string(R"({"objects": [
            { "name": "UpdateManager", "components": [ { "type": "UpdateManager" } ] },
            { "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
            { "name": "Body", "transform": { "position": [0, 5, 0] }, "components": [
                { "type": "Rigidbody", "fields": { "mass": 10, "useGravity": false } }, { "type": "SphereCollider" },
                { "type": "DAddForce", "fields": { "force": 1000, "isDeersRagdoll": )") +
                            (deersRagdoll ? "true" : "false") + R"( } } ] } ]})"));
        std::vector<std::string> errors;
        t.host().GetModule<engine::InputModule>()->SetScript(engine::InputScript::Parse(
            engine::Json::parse(R"([{"frame": 2, "device": "keyboard", "control": "w", "value": 1}])"), "w", errors));
        t.Step(30);
        auto* body = SceneObject::Find("Body")->GetComponent<engine::Rigidbody>();
        if (deersRagdoll) {
            EXPECT_NEAR(body->velocity().Magnitude(), 0, 1e-4f);
        } else {
            EXPECT_GT(body->velocity().z, 0.5f);              // along the camera's forward
            EXPECT_LT(body->angularVelocity().z, -1e-3f);     // and rolled the other way
        }
    }
}

// The real city and the real input path: the scripted run of tests/fixtures/neck-stick.json
// aims at a building and holds Neck; letting go brings the head back.
TEST(NeckInCity, ScriptedStretchSticksToABuildingAndReturns) {
    TestHost t(TestHost::StartingOn("City"));
    ASSERT_TRUE(t.StartFromBuildList());
    const engine::Json* script = engine::Resources::LoadJson("neck-stick.json");
    ASSERT_NE(script, nullptr);
    engine::Json events = *script;
    events.push_back(engine::Json::parse(R"({"frame": 360, "device": "keyboard", "control": "k", "value": 0})"));
    std::vector<std::string> errors;
    t.host().GetModule<engine::InputModule>()->SetScript(engine::InputScript::Parse(events, "neck-stick", errors));
    ASSERT_TRUE(errors.empty());
    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    HeadController* head = hub->HeadControllerScript.Get();
    ASSERT_NE(head, nullptr);

    engine::Ref<SceneObject> marker;
    engine::Ref<SceneObject> building;
    while (engine::Time::frameCount() < 350) {
        t.Step();
        if (head->currentStuckPosiObj && !marker) {
            marker = head->currentStuckPosiObj;
            building = marker->transform()->parent()->owner();
        }
    }
    ASSERT_TRUE(building);
    ASSERT_TRUE(head->IsStuck) << int(VorrelManager::CurrentSTATEValue()) << " " << head->lastStuckTime;
    EXPECT_EQ(building->name().rfind("Building", 0), 0u) << building->name();
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ragdoll);
    const float since = static_cast<float>(engine::Time::time()) - head->lastStuckTime;
    EXPECT_GT(since, 1.0f);
    EXPECT_FLOAT_EQ(head->spring->spring(), HeadController::StuckSpring(since));
    EXPECT_GT(head->spring->spring(), 1400);
    // Hanging on the antlers: the neck is stretched well past its resting length.
    EXPECT_GT((head->headTransform->position() - head->neckTransform->position()).Magnitude(), 1.0f);

    while (engine::Time::frameCount() < 370) t.Step();
    EXPECT_FALSE(head->IsStuck);
    EXPECT_EQ(head->headTransform->parent(), head->headParent.Get());
    EXPECT_EQ(marker.Get(), nullptr);
    EXPECT_EQ(building->transform()->childCount(), 0);
    EXPECT_EQ(head->spring->spring(), 0);
}

}  // namespace
