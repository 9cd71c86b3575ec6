// The agent driver on a small floor: the turn reference faces the way the agent wants to go
// and the driver turns that into the animator's speed and direction while the agent stays
// with the body; at a way point it stops and takes the point's next target; the animation feed
// writes the squared agent speed; the police body walks on that feed and stands again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "population/AgentAI.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

const char* kScene = R"({"objects": [
    { "name": "UpdateManager", "components": [ { "type": "UpdateManager" } ] },
    { "name": "Floor", "transform": { "position": [0, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
    { "name": "Surface", "components": [ { "type": "NavMeshSurface",
      "fields": { "size": [44, 10, 44], "cellSize": 0.25 } } ] },
    { "name": "Far Point", "transform": { "position": [12, 0, -10] },
      "components": [ { "type": "WayPoint", "fields": { "stoppingDistance": 1.5, "nextTargets": ["/Near Point"] } } ] },
    { "name": "Near Point", "transform": { "position": [0, 0, -9.5] },
      "components": [ { "type": "WayPoint", "fields": { "stoppingDistance": 1, "nextTargets": ["/Far Point"] } } ] },
    { "name": "Spot", "transform": { "position": [0.4, 0, -10] } },
    { "name": "Walker", "transform": { "position": [0, 0, -10] },
      "components": [
        { "type": "Animator", "fields": { "controller": "anim/AgentWalker.json" } },
        { "type": "NavMeshAgent", "fields": { "speed": 2 } },
        { "type": "AgentAIController", "fields": { "angleAdjustment": 90 } } ],
      "children": [ { "name": "Des Check", "components": [ { "type": "AgentDesCheck", "fields": { "agent": ".." } } ] } ] },
    { "name": "Runner", "transform": { "position": [0, 0, 10] },
      "components": [
        { "type": "NavMeshAgent", "fields": { "speed": 3, "acceleration": 30 } },
        { "type": "AgentAnimationController", "fields": { "AnimWalkRatio": 0.5 } } ],
      "children": [ { "name": "Body", "components": [ { "type": "Animator", "fields": { "controller": "anim/PoliceBody.json" } } ] } ] }
]})";

class AgentAI : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Start(kScene));
        t.Step();
        ASSERT_TRUE(engine::NavMesh::IsBuilt());
        walker = SceneObject::Find("Walker");
        driver = walker->GetComponent<AgentAIController>();
        anim = walker->GetComponent<engine::Animator>();
        ASSERT_TRUE(driver->Agent() && driver->Agent()->isOnNavMesh());
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) t.Step();
    }
    TestHost t;
    SceneObject* walker = nullptr;
    AgentAIController* driver = nullptr;
    engine::Animator* anim = nullptr;
};

TEST_F(AgentAI, TheTurnReferenceFacesTheWayAndTheDriverAsksToWalkAndTurnWhileTheAgentStaysWithTheBody) {
    // The walker faces +z; the far point lies to its right (+x).
    driver->SetTarget(SceneObject::Find("Far Point")->transform());
    Steps(40);
    const Vector3 ahead = walker->transform()->Find("Des Check")->forward();
    EXPECT_GT(ahead.x, 0.9f);  // desired velocity points at the target
    EXPECT_GT(driver->RemainingDistance, 10.f);
    EXPECT_NEAR(anim->GetFloat("Speed"), 1.f, 0.05f);     // moveSpeed
    EXPECT_NEAR(anim->GetFloat("Direction"), 1.f, 0.1f);  // 90 degrees / angleAdjustment 90
    // Nothing moves the body here: the agent is held where it stands (give or take the one
    // step the crowd takes after the driver), where left alone it would be metres away.
    EXPECT_LT(Vector3::Distance(driver->Agent()->nextPosition(), walker->transform()->position()), 0.4f);
    EXPECT_LT(Vector3::Distance(walker->transform()->position(), {0, 0, -10}), 0.01f);

    // The body moves (as its animation would move it): the agent goes along.
    walker->transform()->SetPosition({3, 0, -10});
    Steps(1);
    EXPECT_LT(Vector3::Distance(driver->Agent()->nextPosition(), {3, 0, -10}), 0.4f);
    EXPECT_NEAR(driver->RemainingDistance, 9.f, 0.3f);
}

TEST_F(AgentAI, WithinTheStoppingDistanceTheDriverStopsAndAtAWayPointTakesItsNextTarget) {
    // A plain target 0.4 away: the driver's own stopping distance (0.6) holds; it stops and stays.
    engine::Transform* spot = SceneObject::Find("Spot")->transform();
    driver->SetTarget(spot);
    Steps(2);
    EXPECT_FLOAT_EQ(driver->StoppingDistance(), 0.6f);
    EXPECT_TRUE(driver->Agent()->isStopped());
    EXPECT_EQ(driver->target.Get(), spot);
    EXPECT_LT(anim->GetFloat("Speed"), 0.01f);

    // A way point 0.5 away that stops within 1: its stopping distance is taken, and on arrival
    // its next target.
    driver->SetTarget(SceneObject::Find("Near Point")->transform());
    EXPECT_FLOAT_EQ(driver->StoppingDistance(), 1.f);
    EXPECT_FLOAT_EQ(driver->Agent()->stoppingDistance, 1.f);
    Steps(1);
    EXPECT_EQ(driver->target.Get(), SceneObject::Find("Far Point")->transform());
    EXPECT_FLOAT_EQ(driver->StoppingDistance(), 1.5f);
    EXPECT_FALSE(driver->Agent()->isStopped());  // on its way again
    Steps(20);
    EXPECT_GT(anim->GetFloat("Speed"), 0.5f);
}

TEST_F(AgentAI, TheAnimationFeedWritesTheSquaredAgentSpeedAndThePoliceBodyWalksOnIt) {
    SceneObject* runner = SceneObject::Find("Runner");
    auto* agent = runner->GetComponent<engine::NavMeshAgent>();
    auto* feed = runner->GetComponent<AgentAnimationController>();
    auto* body = runner->transform()->Find("Body")->owner()->GetComponent<engine::Animator>();
    ASSERT_EQ(feed->animator.Get(), body);  // found on the body child
    ASSERT_TRUE(agent->SetDestination({12, 0, 10}));
    Steps(30);
    feed->UpdateMe();
    const float v2 = agent->velocity().SqrMagnitude();
    EXPECT_GT(v2, 4.f);
    EXPECT_NEAR(body->GetFloat("MoveSpeed"), v2 * 0.5f, 1e-4f);
    Steps(2);
    EXPECT_TRUE(body->GetCurrentStateInfo(0).IsName("Walk") || body->GetNextStateInfo(0).IsName("Walk"));
    Steps(400);  // arrived and standing
    EXPECT_LT(body->GetFloat("MoveSpeed"), 0.1f);
    EXPECT_TRUE(body->GetCurrentStateInfo(0).IsName("Idle"));
}

}  // namespace

namespace {

// The city's pavement walker: its animation carries it to the far way point, turns it about
// and brings it back toward the first.
TEST(AgentAIInCity, ThePavementWalkerWalksToTheFarPointAndBack) {
    TestHost t(TestHost::StartingOn("City"));
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step();
    SceneObject* walker = SceneObject::Find("Pavement Walker");
    ASSERT_NE(walker, nullptr);
    const float farZ = SceneObject::Find("Point B")->transform()->position().z;
    const float nearZ = SceneObject::Find("Point A")->transform()->position().z;
    float reached = -1e9f;
    float after = 1e9f;  // nearest to the first point once the far one was reached
    for (int i = 0; i < 1500; ++i) {
        t.Step();
        const Vector3 p = walker->transform()->position();
        reached = std::max(reached, p.z);
        if (reached > farZ - 1) after = std::min(after, p.z);
    }
    EXPECT_GT(reached, farZ - 1);
    EXPECT_LT(after, nearZ + 1);
    EXPECT_LT(std::abs(walker->transform()->position().x - (-3.2f)), 2.f);  // kept to its pavement
}

}  // namespace
