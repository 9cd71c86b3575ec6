/*
 * Checks the inverse kinematics components on bone chains built in code, and on one authored in
 * scene data. A test gives the component its bones and a target and steps the host. It then reads
 * the bones' world transforms to see whether the tip reached the goal, the axis points at it or
 * the chain was left alone. No animation plays, so whatever moves a bone after the setup comes
 * from the solver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/ik/AimIK.h"
#include "engine/kits/ik/CCDIK.h"
#include "engine/kits/ik/FullBodyIK.h"

using namespace engine;

namespace {

class IK : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.StartEmpty()); }
    // A straight chain up +y from the origin: `count` bones, 1 m apart, each a child of the last.
    std::vector<Transform*> Chain(int count) {
        std::vector<Transform*> out;
        Transform* parent = nullptr;
        for (int i = 0; i < count; ++i) {
            SceneObject* o = SceneObject::Create("Bone" + std::to_string(i));
            if (parent) o->transform()->SetParent(parent, false);
            // The parent is set first, so that the offset is relative to it: bone i ends up at y =
            // i.
            o->transform()->SetLocalPosition(parent ? Vector3{0, 1, 0} : Vector3{});
            out.push_back(o->transform());
            parent = o->transform();
        }
        return out;
    }
    Transform* Point(Vector3 p) {
        SceneObject* o = SceneObject::Create("Target");
        o->transform()->SetPosition(p);
        return o->transform();
    }
    static float AimError(const Transform* aim, Vector3 axis, Vector3 goal) {
        const Vector3 d = (aim->rotation() * axis).Normalized();
        const Vector3 to = (goal - aim->position()).Normalized();
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp.
        return std::acos(std::clamp(Vector3::Dot(d, to), -1.0f, 1.0f)) * kRad2Deg;
    }
    TestHost host;
};

}  // namespace

TEST_F(IK, CcdReachesReachableTargetsAndFollowsAReassignedOne) {
    auto bones = Chain(4);
    auto* ccd = bones[0]->owner()->AddComponent<CCDIK>();
    // The bones are listed from root to tip, and the last one is the end that has to reach the
    // target.
    for (Transform* b : bones) ccd->bones.emplace_back(b);
    ccd->tolerance = 0.005f;
    ccd->maxIterations = 20;
    struct Case {
        // Four bones make three links of 1 m. The goals lie about 2.1, 1.5 and 2.7 m from the
        // root, so all are within the reach of 3 m.
        Vector3 goal;
    } cases[] = {{{1.5f, 1.5f, 0}}, {{-1, 0.5f, 1}}, {{0.5f, 2.5f, -0.8f}}};
    for (const Case& c : cases) {
        // Every goal is a new object, so a solver that held on to its first target would miss the
        // second.
        ccd->SetTarget(Point(c.goal));
        host.Step();
        EXPECT_LT(Vector3::Distance(bones.back()->position(), c.goal), 0.01f) << c.goal.x << "," << c.goal.y;
        // Bone lengths are kept.
        EXPECT_NEAR(Vector3::Distance(bones[1]->position(), bones[2]->position()), 1.0f, 1e-3f);
    }
}

TEST_F(IK, CcdDisabledOrAtZeroWeightLeavesTheChain) {
    auto bones = Chain(3);
    auto* ccd = bones[0]->owner()->AddComponent<CCDIK>();
    for (Transform* b : bones) ccd->bones.emplace_back(b);
    ccd->SetTarget(Point({1.5f, 0.5f, 0}));
    // NaN is in the list because every ordinary comparison with it is false: a check such as
    // weight <= 0 alone would let it through and spoil the bones' rotations.
    for (float w : {0.0f, -1.0f, std::nanf("")}) {
        ccd->IKPositionWeight = w;
        host.Step();
        EXPECT_LT(Vector3::Distance(bones.back()->position(), {0, 2, 0}), 1e-4f) << w;
    }
    ccd->IKPositionWeight = 1;
    ccd->SetEnabled(false);
    host.Step();
    EXPECT_LT(Vector3::Distance(bones.back()->position(), {0, 2, 0}), 1e-4f);
    // The goal is about 1.58 m away and the chain 2 m long, so once enabled again it gets there.
    ccd->SetEnabled(true);
    host.Step();
    EXPECT_LT(Vector3::Distance(bones.back()->position(), {1.5f, 0.5f, 0}), 0.01f);
}

TEST_F(IK, AimPointsTheChainsAxisAtTheTarget) {
    auto bones = Chain(3);
    auto* aim = bones[0]->owner()->AddComponent<AimIK>();
    for (Transform* b : bones) aim->bones.emplace_back(b);
    aim->axis = {0, 0, 1};
    // One goal ahead, one behind and one almost straight above, so the chain has to turn by small
    // and large angles.
    for (Vector3 goal : {Vector3{3, 2, 5}, Vector3{-4, 1, -2}, Vector3{0, 6, 0.5f}}) {
        aim->SetTarget(Point(goal));
        host.Step();
        EXPECT_LT(AimError(bones.back(), aim->axis, goal), 1.0f);
    }
}

TEST_F(IK, LimbGoalsReachWithTheirWeightsAndSwitchOff) {
    auto leg = Chain(3);  // hip at 0, knee at 1, foot at 2 (up +y, bent a little forward)
    // The knee's offset makes the upper bone √(1 + 0.01) = √1.01 long, about 1.005 m. The lower
    // bone stays 1 m long.
    leg[1]->SetLocalPosition({0, 1, 0.1f});
    auto* body = leg[0]->owner()->AddComponent<FullBodyIK>();
    LimbGoal& foot = body->goal(Limb::LeftFoot);
    foot.upper = leg[0];
    foot.middle = leg[1];
    foot.end = leg[2];
    const Vector3 start = leg[2]->position();
    // About 1.4 m from the hip, within the leg's reach of about 2 m.
    foot.position = {0.6f, 1.2f, 0.4f};
    foot.rotation = Quaternion::Euler(0, 90, 0);

    host.Step();  // weights 0: as animated
    EXPECT_LT(Vector3::Distance(leg[2]->position(), start), 1e-4f);

    foot.positionWeight = 1;
    foot.rotationWeight = 1;
    host.Step();
    EXPECT_LT(Vector3::Distance(leg[2]->position(), foot.position), 0.01f);
    EXPECT_LT(Quaternion::Angle(leg[2]->rotation(), foot.rotation), 0.5f);
    // The limb has to bend, not stretch, so the upper bone keeps its length.
    EXPECT_NEAR(Vector3::Distance(leg[0]->position(), leg[1]->position()), std::sqrt(1.01f), 1e-3f);

    // A goal bound to a transform follows it.
    Transform* t = Point({-0.5f, 1.0f, 0.8f});
    // The weights stay at 1. From here the transform counts, not the position written into the
    // goal before.
    foot.target = t;
    host.Step();
    EXPECT_LT(Vector3::Distance(leg[2]->position(), t->position()), 0.01f);

    // Out of reach: the leg points straight at it.
    t->SetPosition({0, -5, 0});
    host.Step();
    // Fully stretched from the hip at the origin, the foot gets to -(1.005 + 1) = -2.005, well
    // short of the target at -5.
    EXPECT_NEAR(leg[2]->position().y, -std::sqrt(1.01f) - 1.0f, 0.02f);

    body->SetEnabled(false);
    t->SetPosition({1, 1, 1});
    // Nothing animates these bones, so with the solver off the foot stays in its last solved pose
    // while the target moves away.
    const Vector3 held = leg[2]->position();
    host.Step();
    EXPECT_LT(Vector3::Distance(leg[2]->position(), held), 1e-4f);
}

TEST(IKData, ChainsAndGoalsAuthoredByPath) {
    TestHost host;
    ASSERT_TRUE(host.Start(R"({"objects": [
        {"name": "Target", "transform": {"position": [1, 1.2, 0.5]}},
        {"name": "Arm", "components": [
            {"type": "CCDIK", "fields": {"bones": ["Upper", "Upper/Fore", "Upper/Fore/Hand"], "target": "/Target",
                                         "maxIterations": 20}}],
         "children": [{"name": "Upper", "children": [{"name": "Fore", "transform": {"position": [0, 1, 0]},
             "children": [{"name": "Hand", "transform": {"position": [0, 1, 0]}}]}]}]}]})"));
    auto* ccd = SceneObject::Find("Arm")->GetComponent<CCDIK>();
    ASSERT_NE(ccd, nullptr);
    // The bone paths start at the object that has the component, while the target's leading slash
    // starts at the scene's root. A path that was not found would show up here, before any
    // solving.
    ASSERT_EQ(ccd->bones.size(), 3u);
    ASSERT_NE(ccd->GetTarget(), nullptr);
    host.Step();
    // The target is about 1.64 m from the shoulder and the arm is 2 m long, so it can be reached.
    EXPECT_LT(Vector3::Distance(ccd->bones.back()->position(), {1, 1.2f, 0.5f}), 0.01f);
}
