// The residents' brains: the small feeding brain's decisions, and the way-point walker on a
// small navigation fixture (two pavements with a street between them that only a link crosses):
// its route with a wait, the link crossing, its gaits, and the bait check that takes it off
// its route for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/kits/locomotion/AnimalWayPoint.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "population/EmotionManager.h"
#include "population/Feed.h"
#include "population/NPCAIBase.h"
#include "population/NPCAIControl.h"
#include "population/NPCEat.h"
#include "population/NPCManager.h"
#include "population/NPCRoot.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kDt = 1.0f / 60;

// Pavements at z < -2 and z > 2; the street between them is on layer 4, left out of the mesh.
const char* kScene = R"({"objects": [
    { "name": "Managers", "components": [ { "type": "NPCManager" },
        { "type": "EmotionManager", "fields": { "config": "data/EmotionEffectConfig" } } ] },
    { "name": "Pavement South", "transform": { "position": [0, -0.5, -7] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 10] } } ] },
    { "name": "Pavement North", "transform": { "position": [0, -0.5, 7] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 10] } } ] },
    { "name": "Street", "layer": 4, "transform": { "position": [0, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 4] } } ] },
    { "name": "Crossing", "transform": { "position": [0, 0, -4] },
      "components": [ { "type": "NavMeshLink", "fields": { "startPoint": [0, 0, 0], "endPoint": [0, 0, 8], "width": 1.2 } } ] },
    { "name": "Surface", "components": [ { "type": "NavMeshSurface",
      "fields": { "size": [24, 10, 28], "cellSize": 0.25, "layerMask": -17 } } ] },
    { "name": "WP A", "transform": { "position": [4, 0, -6] },
      "components": [ { "type": "AnimalWayPoint", "fields": { "waitMin": 1, "waitMax": 1, "nextTarget": "/WP B" } } ] },
    { "name": "WP B", "transform": { "position": [-4, 0, 6] },
      "components": [ { "type": "AnimalWayPoint", "fields": { "nextTarget": "/WP A" } } ] },
    { "name": "Rabbit", "transform": { "position": [0, 0.02, -8] },
      "components": [
        { "type": "Rigidbody", "fields": { "mass": 5 } },
        { "type": "CapsuleCollider", "fields": { "radius": 0.3, "height": 0.8, "center": [0, 0.4, 0] } },
        { "type": "AnimalController", "fields": { "speedGears": [
            { "name": "Walk", "speed": 2, "turnSpeed": 360 }, { "name": "Trot", "speed": 3, "turnSpeed": 360 },
            { "name": "Run", "speed": 4, "turnSpeed": 360 } ], "acceleration": 30 } },
        { "type": "NavMeshAgent", "fields": { "autoTraverseOffMeshLink": false, "radius": 0.3 } },
        { "type": "NPCRoot", "fields": { "npcType": "Rabbit", "head": "/Rabbit/Head" } },
        { "type": "NPCAIControl", "fields": { "defaultTarget": "/WP A", "stoppingDistance": 0.6 } } ],
      "children": [ { "name": "Head", "transform": { "position": [0, 0.8, 0.3] } } ] }
]})";

// The city's layout: one ground, its street marked as area 3 (12 wide) that the walker's mask
// leaves out, crossed only by a link of area 4.
const char* kStreetScene = R"({"objects": [
    { "name": "Managers", "components": [ { "type": "NPCManager" },
        { "type": "EmotionManager", "fields": { "config": "data/EmotionEffectConfig" } } ] },
    { "name": "Ground", "transform": { "position": [0, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [24, 1, 32] } } ] },
    { "name": "Street", "components": [ { "type": "NavMeshModifierVolume",
      "fields": { "size": [24, 2, 12], "area": 3 } } ] },
    { "name": "Crossing", "transform": { "position": [-8, 0, -6.5] },
      "components": [ { "type": "NavMeshLink", "fields": { "startPoint": [0, 0, 0], "endPoint": [0, 0, 13], "width": 1.2, "area": 4 } } ] },
    { "name": "Surface", "components": [ { "type": "NavMeshSurface",
      "fields": { "size": [24, 10, 32], "cellSize": 0.25 } } ] },
    { "name": "WP A", "transform": { "position": [9, 0, -6.8] },
      "components": [ { "type": "AnimalWayPoint", "fields": { "nextTarget": "/WP A" } } ] },
    { "name": "Rabbit", "transform": { "position": [-6, 0.02, -6.8] },
      "components": [
        { "type": "Rigidbody", "fields": { "mass": 5 } },
        { "type": "CapsuleCollider", "fields": { "radius": 0.3, "height": 0.8, "center": [0, 0.4, 0] } },
        { "type": "AnimalController", "fields": { "acceleration": 30 } },
        { "type": "NavMeshAgent", "fields": { "autoTraverseOffMeshLink": false, "radius": 0.3, "areaMask": -9 } },
        { "type": "NPCRoot", "fields": { "npcType": "Rabbit", "head": "/Rabbit/Head" } },
        { "type": "NPCAIControl", "fields": { "defaultTarget": "/WP A", "stoppingDistance": 0.6 } } ],
      "children": [ { "name": "Head", "transform": { "position": [0, 0.8, 0.3] } } ] }
]})";

class NPCBrainsTest : public ::testing::Test {
protected:
    void Boot(const char* scene = kScene) {
        ASSERT_TRUE(t_.Start(scene));
        t_.Step(2, kDt);
        ASSERT_TRUE(engine::NavMesh::IsBuilt());
        rabbit_ = SceneObject::Find("Rabbit");
        brain_ = rabbit_->GetComponent<NPCAIControl>();
        ASSERT_NE(brain_, nullptr);
    }
    void Seconds(float s) { t_.Step(static_cast<int>(s / kDt + 0.5f), kDt); }
    Feed* Bait(Vector3 at, NPCType type) {
        SceneObject* o = SceneObject::Create("Bait");
        o->transform()->SetPosition(at);
        auto* f = o->AddComponent<Feed>();
        f->type = type;
        return f;
    }
    TestHost t_{TestHost::WithStartupHooks()};
    SceneObject* rabbit_ = nullptr;
    NPCAIControl* brain_ = nullptr;
};

TEST_F(NPCBrainsTest, TheWalkerWaitsAtItsWayPointThenCrossesTheStreetByTheLink) {
    Boot();
    engine::Transform* arrived = nullptr;
    brain_->OnTargetArrived += [&](engine::Transform* t) { arrived = t; };
    bool waited = false, crossed = false;
    for (int i = 0; i < 20 * 60 && !(arrived && arrived->owner()->name() == "WP B"); ++i) {
        t_.Step(1, kDt);
        waited = waited || brain_->IsWaiting();
        crossed = crossed || brain_->EnterOFFMESH;
    }
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->owner()->name(), "WP B");
    EXPECT_TRUE(waited);
    EXPECT_TRUE(crossed);
    const Vector3 at = rabbit_->transform()->position();
    EXPECT_LT((Vector3{at.x, 0, at.z} - Vector3{-4, 0, 6}).Magnitude(), 1.0f);
    // Wait 0 at B: on to A again at once, back over the street.
    Seconds(0.1f);
    ASSERT_TRUE(brain_->target);
    EXPECT_EQ(brain_->target->owner()->name(), "WP A");
}

TEST_F(NPCBrainsTest, TheGaitFollowsTheDistanceLeftAndExactlyEightKeepsIt) {
    Boot();
    engine::AnimalController* a = rabbit_->GetComponent<engine::AnimalController>();
    const struct {
        float distance;
        int gearBefore, gearAfter;
    } cases[] = {{8, 0, 0}, {8, 2, 2}, {7.9f, 0, 1}, {5.9f, 2, 0}, {8.1f, 0, 2}};
    for (const auto& c : cases) {
        a->SetGear(c.gearBefore);
        brain_->RemainingDistance = c.distance;
        brain_->AutomaticSpeed();
        EXPECT_EQ(a->gear(), c.gearAfter) << c.distance;
    }
}

TEST_F(NPCBrainsTest, ABaitOfItsOwnKindTakesItOffItsRouteForGood) {
    Boot();
    Feed* other = Bait({-3, 0, -9}, NPCType::Penguin);  // another kind: never
    Seconds(3.5f);
    ASSERT_TRUE(brain_->target);
    EXPECT_NE(brain_->target.Get(), other->transform());
    EXPECT_FALSE(t_.Logged("Rabbit : Find Feed"));
    Feed* bait = Bait({-6, 0, -8}, NPCType::Rabbit);
    for (int i = 0; i < 12 * 60 && brain_->target.Get() != bait->transform(); ++i) t_.Step(1, kDt);
    EXPECT_TRUE(t_.Logged("Rabbit : Find Feed"));
    ASSERT_EQ(brain_->target.Get(), bait->transform());
    engine::Destroy(bait->owner());
    Seconds(15);
    // It walked to where the bait was and stands there.
    const Vector3 at = rabbit_->transform()->position();
    EXPECT_LT((Vector3{at.x, 0, at.z} - Vector3{-6, 0, -8}).Magnitude(), 1.0f);
    EXPECT_FALSE(brain_->target);
    Seconds(5);
    EXPECT_LT((rabbit_->transform()->position() - at).Magnitude(), 0.3f);
}

TEST(NPCFeedingBrain, ChasesTheNearestBaitAndDecidesAnewWhenItIsGone) {
    TestHost t{TestHost::WithStartupHooks()};
    ASSERT_TRUE(t.StartEmpty());
    SceneObject* m = SceneObject::Create("Managers");
    m->AddComponent<NPCManager>();
    m->AddComponent<EmotionManager>()->config =
        engine::DataAsset<EmotionEffectConfig>::Load("data/EmotionEffectConfig");
    SceneObject* bait = SceneObject::Create("Bait");
    bait->transform()->SetPosition({3, 0, 0});
    bait->AddComponent<Feed>()->type = NPCType::Panda;
    t.Step();
    SceneObject* o = SceneObject::Create("Panda");
    SceneObject* head = SceneObject::Create("Head");
    head->transform()->SetParent(o->transform(), false);
    auto* root = o->AddComponent<NPCRoot>();
    root->npcType = NPCType::Panda;
    root->head = head->transform();
    auto* eat = o->AddComponent<NPCEat>();
    auto* brain = o->AddComponent<NPCAIBase>();
    t.Step();
    EXPECT_EQ(brain->State(), NPCState::ChaseFeed);
    EXPECT_EQ(eat->target.Get(), bait->GetComponent<Feed>());
    EXPECT_EQ(head->transform()->childCount(), 1);  // Food, forced
    EXPECT_TRUE(t.Logged("Panda:ChaseFeed"));
    engine::Destroy(bait);  // eaten by another, or gone
    t.Step(2);
    EXPECT_EQ(brain->State(), NPCState::Normal);  // at once
    SceneObject* next = SceneObject::Create("Bait 2");
    next->transform()->SetPosition({0, 0, 5});
    next->AddComponent<Feed>()->type = NPCType::Panda;
    t.Step(4 * 60);
    EXPECT_EQ(brain->State(), NPCState::Normal);  // still idling
    t.Step(61);
    EXPECT_EQ(brain->State(), NPCState::ChaseFeed);
}

// Knocked off the pavement onto the street while walking: a body its agent can still reach from
// its areas walks back onto the pavement first (the agent's wish is for the agent's place, on
// the pavement); one that comes down too far out for its agent to find its areas stands. Neither
// walks on along the street after the wish it had.
class NPCOffItsArea : public NPCBrainsTest {
protected:
    // Throws the walker onto the street at `z` and watches it for 4 s.
    void ThrowOntoStreet(float z) {
        Boot(kStreetScene);
        Seconds(1.5f);  // walking east along the pavement
        agent_ = rabbit_->GetComponent<engine::NavMeshAgent>();
        ASSERT_TRUE(agent_->isOnNavMesh());
        rabbit_->transform()->SetPosition({rabbit_->transform()->position().x, 0.6f, z});
        Seconds(1);  // down and back on its feet
        const Vector3 landed = rabbit_->transform()->position();
        for (int i = 0; i < 3 * 60; ++i) {
            t_.Step(1, kDt);
            const Vector3 at = rabbit_->transform()->position();
            farthest_ =
                std::max(farthest_, (Vector3{at.x, 0, at.z} - Vector3{landed.x, 0, landed.z}).Magnitude());
            if (i >= 60 && engine::NavMesh::AreaAt(at, 0.5f) == 3) onStreetLate_ = true;
        }
    }
    engine::NavMeshAgent* agent_ = nullptr;
    float farthest_ = 0;         // from where it stood 1 s after the throw, on the ground plane
    bool onStreetLate_ = false;  // still on the street 2 s after the throw
};

TEST_F(NPCOffItsArea, NearThePavementItWalksBackOntoIt) {
    ThrowOntoStreet(-4.6f);
    EXPECT_FALSE(onStreetLate_);
    EXPECT_TRUE(agent_->isOnNavMesh());
}

TEST_F(NPCOffItsArea, FarOutItsAgentFindsNoGroundAndItStands) {
    ThrowOntoStreet(0);
    EXPECT_FALSE(agent_->isOnNavMesh());
    EXPECT_LT(farthest_, 0.5f);
}

}  // namespace
