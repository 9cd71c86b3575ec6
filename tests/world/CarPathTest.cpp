// Car paths: the speed-class tables, the curve arcs, and cars driving small node paths on a
// stepped clock (smooth stops, Stop, the load-time checks and driving backwards); then the
// city's own traffic, which drives and blows the deer off when it runs into it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "player/DBlowOff.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "world/CarAudio.h"
#include "world/CarPath.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

TEST(CarPathSpeedClass, TheStartAndRecalculationTablesByMeanSpeed) {
    const SpeedClass scene{0.25f, 10};
    struct Case {
        float mean;
        bool recalculating;
        float threshold, rotation;
    } cases[] = {
        {5, false, 0.35f, 30},    {11.99f, true, 0.35f, 30}, {12, false, 0.25f, 10},   {15, false, 0.25f, 10},
        {15, true, 0.25f, 10},    {20, false, 0.95f, 100},   {50, false, 1.35f, 120},  {50, true, 1.55f, 120},
        {150, false, 1.55f, 150}, {150, true, 1.95f, 150},   {250, false, 2.75f, 250}, {300, true, 2.5f, 350},
    };
    for (const Case& c : cases) {
        const SpeedClass got = CarPathSpeedClass(c.mean, scene, c.recalculating);
        EXPECT_FLOAT_EQ(got.nodeThreshold, c.threshold)
            << c.mean << (c.recalculating ? " recalculating" : "");
        EXPECT_FLOAT_EQ(got.rotationSpeed, c.rotation) << c.mean;
    }
}

TEST(CarPathCurve, TenTurnPointsRunFromTheCurveStartToItsEndAroundTheNode) {
    std::vector<Vector3> pts;
    CarPathCurvePoints({0, 0, -4}, {0, 0, 0}, {4, 0, 0}, 10, pts);
    ASSERT_EQ(pts.size(), 10u);
    EXPECT_EQ(pts.front(), (Vector3{0, 0, -4}));
    EXPECT_EQ(pts.back(), (Vector3{4, 0, 0}));
    for (const Vector3& p : pts) EXPECT_LT(p.Magnitude(), 4.001f);  // inside the corner, never past the node
    pts.clear();
    CarPathCurvePoints({0, 0, -4}, {0, 0, 0}, {4, 0, 0}, 1, pts);
    EXPECT_EQ(pts.size(), 2u);  // an arc has two points at least
}

struct NodeDef {
    Vector3 pos;
    float speed = 10;
    bool stop = false, smooth = false, curve = false;
};

// A car on a path of plain nodes in a bare scene; the clock steps 1/60 s.
class PathRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t_.StartEmpty()); }

    CarPath* Build(const std::vector<NodeDef>& defs, bool repeat, bool reverse = false) {
        SceneObject* parent = SceneObject::Create("Nodes");
        car_ = SceneObject::Create("Car");
        for (size_t i = 0; i < defs.size(); ++i) {
            SceneObject* n = SceneObject::Create(Numbered("Node ", static_cast<int>(i)));
            n->transform()->SetParent(parent->transform(), false);
            n->transform()->SetPosition(defs[i].pos);
            auto* s = n->AddComponent<NodeScript>();
            s->Speed = defs[i].speed;
            s->StopPoint = defs[i].stop;
            s->SmoothStopping = defs[i].smooth;
            s->Car = car_;
            nodes_.push_back(s);
        }
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (i > 0) nodes_[i]->BefNode = nodes_[i - 1]->owner();
            if (i + 1 < nodes_.size()) nodes_[i]->AftNode = nodes_[i + 1]->owner();
        }
        auto* path = car_->AddComponent<CarPath>();
        for (NodeScript* s : nodes_) path->Nodes.emplace_back(s->owner());
        path->NodeParent = parent;
        path->Repeat = repeat;
        path->ReverseDirections = reverse;
        car_->transform()->SetPosition(reverse ? defs.back().pos : defs.front().pos);
        return path;
    }
    void Frames(int n) { t_.Step(n, 1.0f / 60); }
    Vector3 CarAt() const { return car_->transform()->position(); }

    TestHost t_;
    SceneObject* car_ = nullptr;
    std::vector<NodeScript*> nodes_;
};

TEST_F(PathRun, ASmoothStopSlowsIntoTheNodeAndTheNextLegRampsUpFromTwo) {
    CarPath* path = Build({{{0, 0, 0}}, {{0, 0, 20}, 10, true, true}, {{0, 0, 40}}}, false);
    Frames(1);
    ASSERT_TRUE(path->IsRunning());
    // In the leg into the stop the stop node's speed falls with the distance covered.
    float lastSpeed = 10;
    bool slowed = false;
    while (CarAt().z < 19 && engine::Time::frameCount() < 2000) {
        Frames(1);
        EXPECT_LE(nodes_[1]->Speed, lastSpeed + 1e-4f);
        lastSpeed = nodes_[1]->Speed;
        if (CarAt().z > 15) slowed = slowed || nodes_[1]->Speed < 3;
    }
    EXPECT_TRUE(slowed);
    // Past the stop: its speed restored, the next node ramping from 2 back to 10.
    while (CarAt().z < 21 && engine::Time::frameCount() < 4000) Frames(1);
    EXPECT_FLOAT_EQ(nodes_[1]->Speed, 10);
    EXPECT_GE(nodes_[2]->Speed, 2);
    EXPECT_LT(nodes_[2]->Speed, 10);
    Frames(600);  // to the end of the path
    EXPECT_GT(CarAt().z, 39.5f);
    EXPECT_FLOAT_EQ(nodes_[2]->Speed, 10);
    EXPECT_NEAR(CarAt().x, 0, 1e-4f);
}

TEST_F(PathRun, StopLeavesTheCarWhereItIsAndTheFollowerSaysSoOnce) {
    CarPath* path = Build({{{0, 0, 0}}, {{10, 0, 10}}, {{0, 0, 20}}}, true);
    Frames(30);
    const Vector3 at = CarAt();
    const engine::Quaternion facing = car_->transform()->rotation();
    EXPECT_GT(at.Magnitude(), 2);
    path->Stop();
    EXPECT_FALSE(path->IsRunning());
    Frames(30);
    EXPECT_EQ(CarAt(), at);
    EXPECT_EQ(car_->transform()->rotation(), facing);
    // Disabling stops a drive for good: enabling again does not start it.
    path->SetEnabled(false);
    path->SetEnabled(true);
    Frames(10);
    EXPECT_EQ(CarAt(), at);
}

TEST_F(PathRun, TooFewNodesLogAndDoNotDrive) {
    Build({{{0, 0, 0}}}, true);
    Frames(5);
    EXPECT_TRUE(t_.Logged("Too few nodes to follow"));
    EXPECT_EQ(CarAt(), (Vector3{0, 0, 0}));
}

TEST_F(PathRun, ASmoothStopOnTheFirstNodeAndAZeroLengthLegAreCheckedAtLoad) {
    Build({{{0, 0, 0}, 10, true, true}, {{0, 0, 10}}, {{0, 0, 10}, 10, true, true}, {{0, 0, 20}}}, false);
    Frames(1);
    EXPECT_FALSE(nodes_[0]->SmoothStopping);
    EXPECT_TRUE(nodes_[0]->StopPoint);
    EXPECT_TRUE(t_.Logged("first node cannot ramp"));
    EXPECT_TRUE(t_.Logged("zero length"));
    Frames(400);
    const Vector3 p = CarAt();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.z, 20, 0.5f);  // drove through to the end
    for (NodeScript* n : nodes_) EXPECT_TRUE(std::isfinite(n->Speed));
}

TEST_F(PathRun, DrivingBackwardsUsesTheSpeedsOfTheNodesInDrivingOrder) {
    // Driven 20 -> 10 -> 0: the first leg heads for the middle node, at its speed 16.
    Build({{{0, 0, 0}, 4}, {{0, 0, 10}, 16}, {{0, 0, 20}, 4}}, false, true);
    Frames(31);
    EXPECT_NEAR(CarAt().z, 20 - 16 * 0.5f, 0.6f);
}

// The city's traffic: a car drives its loop, its engine sounding its speed, and one running into the deer
// blows it off.
TEST(TrafficInCity, CarsDriveTheirLoopsAndOneThatHitsTheDeerBlowsItOff) {
    TestHost t(TestHost::StartingOn("City"));
    ASSERT_TRUE(t.StartFromBuildList());
    SceneObject* car = SceneObject::Find("Loop A Car");
    ASSERT_NE(car, nullptr);
    auto* path = car->GetComponent<CarPath>();
    ASSERT_NE(path, nullptr);
    const Vector3 start = car->transform()->position();
    t.Step(60);
    EXPECT_TRUE(path->IsRunning());
    EXPECT_GT(Vector3::Distance(start, car->transform()->position()), 5.0f);
    // Its engine sound follows the speed it drives its path at (its nodes ask for 12 m/s).
    auto* sound = car->GetComponent<CarAudioBySpeed>();
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->speed(), 12.0f, 3.0f);
    EXPECT_GT(sound->Revs, 0.5f);
    for (const char* name : {"Loop B Car", "Loop C Car", "Police Loop Car"}) {
        SceneObject* other = SceneObject::Find(name);
        ASSERT_NE(other, nullptr) << name;
        EXPECT_TRUE(other->GetComponent<CarPath>()->IsRunning()) << name;
    }

    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    engine::Transform* body = hub->HeadControllerScript->transform();
    const Vector3 ahead = car->transform()->position() + car->transform()->forward() * 6.0f;
    body->SetPosition({ahead.x, 0.1f, ahead.z});
    bool blown = false;
    for (int i = 0; i < 90 && !blown; ++i) {
        t.Step();
        blown = VorrelManager::CurrentSTATEValue() == DSTATE::Ragdoll;
    }
    EXPECT_TRUE(blown);
}

}  // namespace
