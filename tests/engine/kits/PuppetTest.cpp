/*
 * Runs a two-muscle ragdoll puppet in a small scene and checks how its physics bodies and the
 * rig's bones affect one another. The fixture starts the scene, looks up the puppet's components
 * and adds a driver that writes the bone poses in Update, as an animation would. Tests then change
 * state, mode or weight, or throw boxes, advance time in fixed steps, and compare body and bone
 * poses with the driven pose. Bodies chase their targets through physics, so their poses are
 * compared within tolerances and after enough steps to settle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/puppet/PuppetBalance.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Two muscles (pelvis, and a neck hinged at its base where its bone pivots) following a two-bone rig, above a ground plane.
const char* kPuppetScene = R"({"objects": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
    {"name": "Deer", "components": [
        {"type": "PuppetMaster", "fields": {
            "muscles": [{"target": "Rig/Pelvis", "body": "Ragdoll/Pelvis", "parent": -1},
                        {"target": "Rig/Pelvis/Neck", "body": "Ragdoll/Neck", "parent": 0}],
            "pelvisIndex": 0, "neckIndex": 1, "mappingWeight": 1}},
        {"type": "PuppetBalance", "fields": {"knockOutImpulse": 10, "getUpDelay": 0.5, "getUpDuration": 0.3,
                                             "maxGetUpVelocity": 1.0}}],
     "children": [
        {"name": "Rig", "children": [
            {"name": "Pelvis", "transform": {"position": [0, 2, 0]},
             "children": [{"name": "Neck", "transform": {"position": [0, 0.3, 0]}}]}]},
        {"name": "Ragdoll", "children": [
            {"name": "Pelvis", "transform": {"position": [0, 2, 0]}, "components": [
                {"type": "Rigidbody", "fields": {"mass": 10}},
                {"type": "BoxCollider", "fields": {"size": [0.6, 0.4, 0.4]}}]},
            {"name": "Neck", "transform": {"position": [0, 2.3, 0]}, "components": [
                {"type": "Rigidbody", "fields": {"mass": 2}},
                {"type": "BoxCollider", "fields": {"size": [0.2, 0.6, 0.2], "center": [0, 0.35, 0]}},
                {"type": "HingeJoint", "fields": {"connectedBody": "../Pelvis", "anchor": [0, 0, 0],
                                                  "axis": [1, 0, 0]}}]}]}]}]})";

// Stands in for the animator: slides the rig's pelvis along x and nods the neck.
struct RigDriver : Component {
    // Update dereferences both bones unchecked, so they must be set before the first step; SetUp
    // does so right after adding the component.
    Transform* pelvis = nullptr;
    Transform* neck = nullptr;
    // Units per second along x: at 1 the pelvis target is at x = 2 after two seconds. Tests that
    // need a target standing still at (0, 2, 0) set it to 0.
    float speed = 1;
    void Update() override {
        // The pose comes from absolute time, not from accumulated steps, so a test can recompute
        // the same target from Time::time().
        const float t = static_cast<float>(Time::time());
        pelvis->SetPosition({speed * t, 2, 0});
        // Constant values are rewritten too. The mapping writes body poses into these bones, and a
        // channel left alone here would carry that over into the next animated pose.
        pelvis->SetRotation(Quaternion::Identity());
        neck->SetLocalPosition({0, 0.3f, 0});
        neck->SetLocalRotation(Quaternion::Euler(20 * std::sin(t), 0, 0));
    }
};

class Puppet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Start(kPuppetScene));
        deer = SceneObject::Find("Deer");
        // ASSERT, since the next line dereferences the pointer; a fatal failure in SetUp also
        // keeps the test body from running.
        ASSERT_NE(deer, nullptr);
        master = deer->GetComponent<PuppetMaster>();
        balance = deer->GetComponent<PuppetBalance>();
        ASSERT_NE(master, nullptr);
        ASSERT_NE(balance, nullptr);
        rigPelvis = deer->transform()->Find("Rig/Pelvis");
        rigNeck = deer->transform()->Find("Rig/Pelvis/Neck");
        // Finding the neck covers rigPelvis as well, because its path runs through the pelvis.
        ASSERT_NE(rigNeck, nullptr);
        driver = deer->AddComponent<RigDriver>();
        driver->pelvis = rigPelvis;
        driver->neck = rigNeck;
    }
    // The frame time equals the fixed time step, 0.02 s, so step counts read as simulated time: 50
    // steps are one second.
    void Steps(int n) { host.Step(n, Time::fixedDeltaTime()); }
    // Where the driver puts the bones at the current time.
    Vector3 AnimatedPelvis() const { return {static_cast<float>(Time::time()) * driver->speed, 2, 0}; }

    TestHost host;
    // These pointers are borrowed from the scene the host runs; the fixture never deletes them.
    SceneObject* deer = nullptr;
    PuppetMaster* master = nullptr;
    PuppetBalance* balance = nullptr;
    Transform* rigPelvis = nullptr;
    Transform* rigNeck = nullptr;
    RigDriver* driver = nullptr;
};

}  // namespace

TEST_F(Puppet, AuthoredMusclesAreBoundAndPelvisAndNeckExposed) {
    // No step has been taken yet, so the muscles must already be bound once the scene has started.
    EXPECT_EQ(master->muscles.size(), 2u);
    ASSERT_NE(master->pelvisBody(), nullptr);
    ASSERT_NE(master->neckBody(), nullptr);
    EXPECT_EQ(master->pelvisBody()->owner()->name(), "Pelvis");
    EXPECT_EQ(master->neckBody()->owner()->name(), "Neck");
    EXPECT_EQ(master->state(), PuppetState::Alive);
    EXPECT_EQ(master->mode(), PuppetMode::Active);
    EXPECT_EQ(balance->state(), BalanceState::Balanced);
}

TEST_F(Puppet, AliveBodiesFollowTheAnimationAndBonesShowThemAtMappingWeightOne) {
    Steps(100);  // two seconds of a moving, nodding rig
    Rigidbody* pelvis = master->pelvisBody();
    Rigidbody* neck = master->neckBody();
    // The target moves at 1 unit per second, so 0.1 allows the body to trail it by about 0.1 s, or
    // five steps.
    EXPECT_LT(Vector3::Distance(pelvis->transform()->position(), AnimatedPelvis()), 0.1f);
    EXPECT_LT(Quaternion::Angle(pelvis->transform()->rotation(), Quaternion::Identity()), 5.0f);
    // The neck keeps its animated angle relative to the pelvis.
    const float t = static_cast<float>(Time::time());
    // A local angle can be compared with the body's world rotation only because the pelvis target
    // is unrotated. At t = 2 the nod is about 18 degrees, so a neck that ignored it would miss the
    // 6 degree limit.
    const Quaternion neckGoal = Quaternion::Euler(20 * std::sin(t), 0, 0);
    EXPECT_LT(Quaternion::Angle(neck->transform()->rotation(), neckGoal), 6.0f);
    // Fully mapped: the bones show the bodies.
    EXPECT_LT(Vector3::Distance(rigPelvis->position(), pelvis->transform()->position()), 1e-3f);
    EXPECT_LT(Vector3::Distance(rigNeck->position(), neck->transform()->position()), 1e-3f);
}

// A bone nothing animates but its moving parent carries keeps its own pose as the target: a
// knock shown by the mapping does not become the pose the body is held in.
TEST_F(Puppet, ACarriedBoneLeftByTheAnimationKeepsItsOwnPoseAsTheTarget) {
    // With the driver off, nothing but the mapping writes the pelvis bone, so a tilt shown there
    // stays in the bone unless the puppet restores it.
    driver->SetEnabled(false);
    Transform* rig = deer->transform()->Find("Rig");
    Rigidbody* pelvis = master->pelvisBody();
    Steps(5);
    for (int i = 0; i < 40; ++i) {
        // The spin comes after five moving steps and leaves 35 steps, 0.7 s, for the body to be
        // pulled upright again.
        if (i == 5) pelvis->SetAngularVelocity({0, 0, 20});
        rig->SetPosition({0.02f * static_cast<float>(i), 0, 0});
        Steps(1);
    }
    EXPECT_LT(Quaternion::Angle(pelvis->transform()->rotation(), Quaternion::Identity()), 3.0f);
    EXPECT_LT(Quaternion::Angle(rigPelvis->rotation(), Quaternion::Identity()), 3.0f);
    // Local position, because the rig itself has been carried to x = 0.78 by the last pass.
    EXPECT_LT(Vector3::Distance(rigPelvis->localPosition(), {0, 2, 0}), 0.05f);
}

TEST_F(Puppet, MappingWeightZeroOrNotANumberLeavesTheAnimatedPose) {
    // Comparisons with NaN are false, so a plain range check can let it through; it has to act
    // like weight 0 and not spread into the bone poses.
    for (float w : {0.0f, std::nanf("")}) {
        master->mappingWeight = w;
        Steps(20);
        EXPECT_LT(Vector3::Distance(rigPelvis->position(), AnimatedPelvis()), 1e-4f) << w;
    }
}

TEST_F(Puppet, DeadGoesLimpAndAliveFollowsAgain) {
    driver->speed = 0;
    Steps(10);
    master->SetState(PuppetState::Dead);
    Steps(100);
    // Fallen onto the ground while the rig still stands at 2 m; the bones show the fallen body.
    const float y = master->pelvisBody()->transform()->position().y;
    // The ground's top is at y = 0 and the pelvis box's half diagonal is about 0.41, so a body
    // lying on it in whatever orientation stays below 0.6.
    EXPECT_LT(y, 0.6f);
    EXPECT_LT(rigPelvis->position().y, 0.6f);
    EXPECT_EQ(balance->state(), BalanceState::Unpinned);  // a dead puppet stays down

    master->SetState(PuppetState::Alive);
    // Three seconds, well beyond the 0.5 s delay and 0.3 s rise set in the scene.
    Steps(150);
    EXPECT_EQ(balance->state(), BalanceState::Balanced);
    EXPECT_LT(Vector3::Distance(master->pelvisBody()->transform()->position(), {0, 2, 0}), 0.1f);
}

TEST_F(Puppet, KillingAKinematicPuppetMakesItActiveAndDisabledHidesTheBodies) {
    master->SetMode(PuppetMode::Kinematic);
    EXPECT_TRUE(master->pelvisBody()->isKinematic());
    Steps(20);
    EXPECT_LT(Vector3::Distance(master->pelvisBody()->transform()->position(), AnimatedPelvis()), 0.05f);
    master->SetState(PuppetState::Dead);
    // Checked without a step: SetState itself leaves kinematic mode, since kinematic bodies would
    // not fall.
    EXPECT_EQ(master->mode(), PuppetMode::Active);
    EXPECT_FALSE(master->pelvisBody()->isKinematic());

    master->SetMode(PuppetMode::Disabled);
    // The body is deactivated, not destroyed, so this one pointer serves for the later checks too.
    SceneObject* body = master->pelvisBody()->owner();
    EXPECT_FALSE(body->activeSelf());
    master->SetMode(PuppetMode::Active);
    EXPECT_TRUE(body->activeSelf());
    // A switched-off master hides them as well.
    master->SetEnabled(false);
    EXPECT_FALSE(body->activeSelf());
}

TEST_F(Puppet, HardImpulseLosesBalanceSoftOneOnlyReportsAndGetUpRegains) {
    driver->speed = 0;
    Steps(10);
    int lost = 0, regained = 0, reports = 0;
    float largest = 0;
    balance->onLoseBalance += [&] { ++lost; };
    balance->onRegainBalance += [&] { ++regained; };
    balance->onCollisionImpulse += [&](const MuscleCollision& mc, float impulse) {
        ++reports;
        // The maximum runs over both hits. The pebble must leave it below 10, so reaching 10 later
        // can only come from after it.
        largest = std::max(largest, impulse);
        EXPECT_GE(mc.muscleIndex, 0);
    };
    // The box starts with a 0.75 gap between its face and the pelvis box, and flies level without
    // gravity. At speed 2 it arrives after about 19 steps, at speed 8 after about 5, both within
    // the steps taken below.
    auto throwBox = [](const std::string& name, float mass, float speed) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition({-1.2f, 2, 0});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetUseGravity(false);
        rb->SetVelocity({speed, 0, 0});
        o->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        return o;
    };

    // A light touch: reported, balance kept.
    SceneObject* pebble = throwBox("Pebble", 0.1f, 2);
    Steps(40);
    EXPECT_GT(reports, 0);
    EXPECT_LT(largest, 10.0f);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(balance->state(), BalanceState::Balanced);
    // Taken out so that it adds no further contacts to the second hit.
    pebble->SetActive(false);

    // A heavy hit knocks it over: unpinned, the pelvis falls.
    SceneObject* ram = throwBox("Ram", 30, 8);
    Steps(15);
    ram->SetActive(false);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(balance->state(), BalanceState::Unpinned);
    EXPECT_GE(largest, 10.0f);
    Steps(30);
    EXPECT_LT(master->pelvisBody()->transform()->position().y, 1.5f);

    // Down for the delay, then getting up, then balanced and back on its animation.
    for (int i = 0; i < 400 && balance->state() != BalanceState::Balanced; ++i) Steps(1);
    // The loop above stops after 400 steps, 8 s, so a puppet that never gets up fails here instead
    // of hanging the test.
    EXPECT_EQ(regained, 1);
    EXPECT_EQ(balance->state(), BalanceState::Balanced);
    Steps(50);
    EXPECT_LT(Vector3::Distance(master->pelvisBody()->transform()->position(), {0, 2, 0}), 0.15f);
}

TEST_F(Puppet, ACopyDrivesItsOwnBodies) {
    driver->speed = 0;
    // Ten units away, so the two puppets' bodies do not touch.
    SceneObject* copy = Instantiate(deer, {10, 0, 0}, Quaternion::Identity());
    auto* cm = copy->GetComponent<PuppetMaster>();
    ASSERT_NE(cm, nullptr);
    ASSERT_NE(cm->pelvisBody(), nullptr);
    EXPECT_NE(cm->pelvisBody(), master->pelvisBody());
    EXPECT_TRUE(cm->pelvisBody()->transform()->IsChildOf(*copy->transform()));
    Steps(30);
    EXPECT_LT(Vector3::Distance(cm->pelvisBody()->transform()->position(), {10, 2, 0}), 0.1f);
    // Its collisions reach its own master.
    int hits = 0;
    // Subscribed on the copy's master only; the hits come from the dead copy falling to the
    // ground.
    cm->onMuscleCollision += [&](const MuscleCollision&) { ++hits; };
    cm->SetState(PuppetState::Dead);
    Steps(80);
    EXPECT_GT(hits, 0);
    // The original must still stand near 2 m, as killing the copy may not reach its bodies.
    EXPECT_LT(master->pelvisBody()->transform()->position().y, 2.1f);
    EXPECT_GT(master->pelvisBody()->transform()->position().y, 1.9f);
}
