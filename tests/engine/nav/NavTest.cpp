// The navigation mesh built from a scene's static boxes: an agent walks around a building to
// a point behind it, sampling finds the mesh point nearest a position, and an off-mesh link
// that the agent may not cross by itself holds it until it is completed; areas of the mesh keep
// an agent to the ground of its mask. The mesh is built with the load of its scene, so the
// scene's first frame does not build it.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/SceneManager.h"

namespace {

using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshHit;
using engine::Vector3;

// A 40 x 40 floor with a 10 x 10 building in the middle; a 2 m high block to the east with a
// link up onto it; a tower turned 45 degrees in the north-west corner.
const char* kScene = R"({"objects": [
    { "name": "Floor", "transform": { "position": [0, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
    { "name": "Building", "transform": { "position": [0, 5, 0], "scale": [10, 10, 10] },
      "components": [ { "type": "BoxCollider" } ] },
    { "name": "Block", "transform": { "position": [15, 1, 15], "scale": [6, 2, 6] },
      "components": [ { "type": "BoxCollider" } ] },
    { "name": "Tower", "transform": { "position": [-15, 2, 15], "rotation": [0, 45, 0], "scale": [4, 4, 4] },
      "components": [ { "type": "BoxCollider" } ] },
    { "name": "Moving Crate", "transform": { "position": [0, 0.5, -15] },
      "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider" } ] },
    { "name": "Link", "transform": { "position": [15, 0, 10] },
      "components": [ { "type": "NavMeshLink", "fields": { "startPoint": [0, 0, 0], "endPoint": [0, 2, 3] } } ] },
    { "name": "Surface", "components": [ { "type": "NavMeshSurface",
      "fields": { "size": [44, 30, 44], "cellSize": 0.25 } } ] },
    { "name": "Walker", "transform": { "position": [0, 0, -10] },
      "components": [ { "type": "NavMeshAgent", "fields": { "speed": 4, "acceleration": 20 } } ] }
]})";

class Nav : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.Start(kScene));
        t_.Step();
        ASSERT_TRUE(NavMesh::IsBuilt());
        agent_ = engine::SceneObject::Find("Walker")->GetComponent<NavMeshAgent>();
        ASSERT_TRUE(agent_->isOnNavMesh());
    }
    TestHost t_;
    NavMeshAgent* agent_ = nullptr;
};

TEST_F(Nav, AnAgentWalksAroundABuildingToThePointBehindIt) {
    ASSERT_TRUE(agent_->SetDestination({0, 0, 10}));
    bool entered = false;
    int frames = 0;
    while (frames < 600 && !(agent_->remainingDistance() < 0.1f && agent_->velocity().Magnitude() < 0.2f)) {
        t_.Step();
        ++frames;
        const Vector3 p = agent_->transform()->position();
        if (std::abs(p.x) < 5 && std::abs(p.z) < 5) entered = true;
    }
    const Vector3 end = agent_->transform()->position();
    EXPECT_NEAR(end.x, 0, 0.3f);
    EXPECT_NEAR(end.z, 10, 0.3f);
    EXPECT_NEAR(end.y, 0, 0.3f);
    EXPECT_FALSE(entered);
    // Around, not through: the way is longer than the straight 20 m at 4 m/s.
    EXPECT_GT(frames, 20 * 60 / 4);
    EXPECT_LT(frames, 600);
}

TEST_F(Nav, SamplingFindsTheNearestPointWithinTheDistance) {
    struct Case {
        Vector3 from;
        float within;
        bool found;
        Vector3 at;
    };
    // Walls are kept an agent radius (0.5) away; the building's roof and the floor are walkable.
    for (const Case& c : {Case{{0, 0, -5.1f}, 2, true, {0, 0, -5.5f}},  // at the foot of the wall
                          Case{{0, 3, -5.1f}, 1, false, {}},            // too far from floor and roof
                          Case{{0, 0.4f, -10}, 1, true, {0, 0, -10}},   // just above the floor
                          Case{{0, 10.3f, 0}, 1, true, {0, 10, 0}},     // on the roof
                          Case{{0, 0.2f, 0}, 1, false, {}},             // inside, on the floor under it
                          Case{{-15, 0.2f, 16.5f}, 1, false, {}},       // inside the turned tower
                          Case{{-15, 4.2f, 16.5f}, 1, true, {-15, 4, 16.5f}},  // on its roof
                          Case{{30, 0, 0}, 5, false, {}},                      // off the floor
                          Case{{0, -15.5f, -15}, 1, false, {}}}) {             // under the floor
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.from, hit, c.within), c.found)
            << c.from.x << "," << c.from.y << "," << c.from.z;
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_LT((hit.position - c.at).Magnitude(), 0.35f) << hit.position.x << "," << hit.position.z;
        }
    }
    // The moving crate is no obstacle: the floor under it is walkable.
    NavMeshHit under;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, -15}, under, 0.3f));
}

TEST_F(Nav, WarpStopAndALinkTheAgentMayNotCrossAlone) {
    ASSERT_TRUE(agent_->Warp({15, 0, 6}));
    EXPECT_NEAR(agent_->transform()->position().z, 6, 0.01f);
    agent_->autoTraverseOffMeshLink = false;
    ASSERT_TRUE(agent_->SetDestination({15, 2, 15}));  // on the block, reached only by the link
    // Stopped, it stays.
    agent_->Stop();
    t_.Step(30);
    EXPECT_NEAR(agent_->transform()->position().z, 6, 0.05f);
    agent_->Resume();
    bool waited = false;
    for (int i = 0; i < 300 && !waited; ++i) {
        t_.Step();
        waited = agent_->isOnOffMeshLink();
    }
    ASSERT_TRUE(waited);
    t_.Step(30);
    EXPECT_TRUE(agent_->isOnOffMeshLink());
    EXPECT_LT(agent_->transform()->position().y, 0.5f);  // still below, at the link's start
    agent_->CompleteOffMeshLink();
    EXPECT_FALSE(agent_->isOnOffMeshLink());
    EXPECT_GT(agent_->transform()->position().y, 1.5f);
    for (int i = 0; i < 300 && agent_->remainingDistance() > 0.1f; ++i) t_.Step();
    EXPECT_LT((agent_->transform()->position() - Vector3{15, 2, 15}).Magnitude(), 0.4f);
}

TEST_F(Nav, AnArrivedAgentTrailedByItsObjectStaysArrivedUntilPushedClearlyOff) {
    agent_->updatePosition = false;  // its object trails it, as a walking body does
    agent_->stoppingDistance = 0.8f;
    const Vector3 dest{-4, 0, -10};
    ASSERT_TRUE(agent_->SetDestination(dest));
    for (int i = 0; i < 300 && agent_->remainingDistance() > 0.8f; ++i) t_.Step();
    ASSERT_LE(agent_->remainingDistance(), 0.8f);
    // The object stands a hair beyond the stopping distance and keeps the agent there: still
    // arrived, frame after frame.
    for (int i = 0; i < 5; ++i) {
        agent_->SetNextPosition(dest + Vector3{0.82f, 0, 0});
        EXPECT_LE(agent_->remainingDistance(), 0.8f);
        t_.Step();
    }
    // Pushed well off, it sets off again and arrives anew.
    agent_->SetNextPosition(dest + Vector3{3, 0, 0});
    t_.Step(2);
    EXPECT_GT(agent_->remainingDistance(), 2.0f);
    EXPECT_GT(agent_->desiredVelocity().Magnitude(), 0.5f);
}

TEST_F(Nav, TheMeshGoesWithItsSurface) {
    engine::DestroyImmediate(engine::SceneObject::Find("Surface"));
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_FALSE(agent_->isOnNavMesh());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, -10}, hit, 1));
}

// Built by the load itself: before the first frame and before any Start, for the first scene
// and for one loaded later; an agent earlier in the scene than the surface is on it already.
TEST(NavLoad, TheMeshIsBuiltWithItsScenesLoad) {
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "a later load" : "the first scene");
        TestHost t;
        if (later) {
            ASSERT_TRUE(t.StartEmpty());
            t.Step();
            ASSERT_FALSE(NavMesh::IsBuilt());
            engine::SceneManager::LoadSceneFromJson(engine::Json::parse(kScene), "Second",
                                                    engine::LoadSceneMode::Single);
        } else {
            ASSERT_TRUE(t.Start(kScene));
        }
        ASSERT_TRUE(NavMesh::IsBuilt());
        const unsigned serial = NavMesh::BuildSerial();
        EXPECT_TRUE(engine::SceneObject::Find("Walker")->GetComponent<NavMeshAgent>()->isOnNavMesh());
        t.Step(2);
        EXPECT_EQ(NavMesh::BuildSerial(), serial);  // its Start does not build it again
    }
}

// A surface that wakes after the load builds when it starts, once.
TEST(NavLoad, ASurfaceActivatedLaterBuildsInItsStart) {
    std::string scene = kScene;
    scene.replace(scene.find(R"({ "name": "Surface",)"), 20, R"({ "name": "Surface", "active": false,)");
    TestHost t;
    ASSERT_TRUE(t.Start(scene));
    t.Step();
    EXPECT_FALSE(NavMesh::IsBuilt());
    engine::SceneObject* surface = nullptr;
    for (const auto& root : engine::SceneManager::GetActiveScene()->roots())
        if (root->name() == "Surface") surface = root.get();
    ASSERT_NE(surface, nullptr);
    surface->SetActive(true);
    EXPECT_FALSE(NavMesh::IsBuilt());
    t.Step();
    ASSERT_TRUE(NavMesh::IsBuilt());
    const unsigned serial = NavMesh::BuildSerial();
    surface->SetActive(false);
    surface->SetActive(true);
    t.Step();
    EXPECT_EQ(NavMesh::BuildSerial(), serial);
}

}  // namespace

// A floor crossed by a street marked as area 3, with a crossing link laid on the floor itself
// (y = 0). A pedestrian kept off the street area crosses only by the link; an officer whose
// mask takes every area walks straight over the street.
const char* kStreetScene = R"({"objects": [
    { "name": "Floor", "transform": { "position": [0, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
    { "name": "Street", "components": [ { "type": "NavMeshModifierVolume",
      "fields": { "size": [40, 2, 4], "area": 3 } } ] },
    { "name": "Crossing", "transform": { "position": [-10, 0, -3] },
      "components": [ { "type": "NavMeshLink", "fields": { "startPoint": [0, 0, 0], "endPoint": [0, 0, 6] } } ] },
    { "name": "Surface", "components": [ { "type": "NavMeshSurface",
      "fields": { "size": [44, 10, 44], "cellSize": 0.25 } } ] },
    { "name": "Pedestrian", "transform": { "position": [5, 0, -10] },
      "components": [ { "type": "NavMeshAgent",
        "fields": { "speed": 4, "acceleration": 20, "areaMask": -9, "autoTraverseOffMeshLink": false } } ] },
    { "name": "Officer", "transform": { "position": [12, 0, -10] },
      "components": [ { "type": "NavMeshAgent", "fields": { "speed": 4, "acceleration": 20 } } ] }
]})";

class NavAreas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.Start(kStreetScene));
        t_.Step();
        ASSERT_TRUE(NavMesh::IsBuilt());
    }
    NavMeshAgent* Agent(const char* name) {
        return engine::SceneObject::Find(name)->GetComponent<NavMeshAgent>();
    }
    TestHost t_;
};

TEST_F(NavAreas, TheStreetIsItsOwnAreaAndSamplingByMaskKeepsOffIt) {
    EXPECT_EQ(NavMesh::AreaAt({0, 0, 0}), 3);
    EXPECT_EQ(NavMesh::AreaAt({0, 0, -10}), 0);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0.5f}, hit, 3, -9));
    EXPECT_GE(std::abs(hit.position.z), 1.9f);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0.5f}, hit, 3));
    EXPECT_NEAR(hit.position.z, 0.5f, 0.1f);
}

TEST_F(NavAreas, APedestrianCrossesOnlyByTheLinkLaidOnTheFloorAndAnOfficerWalksStraightOver) {
    NavMeshAgent* walker = Agent("Pedestrian");
    NavMeshAgent* officer = Agent("Officer");
    ASSERT_TRUE(walker->isOnNavMesh() && officer->isOnNavMesh());
    ASSERT_TRUE(walker->SetDestination({5, 0, 10}));
    ASSERT_TRUE(officer->SetDestination({12, 0, 10}));
    bool onStreet = false, officerStraight = true;
    int frames = 0;
    for (; frames < 600 && !walker->isOnOffMeshLink(); ++frames) {
        t_.Step();
        const Vector3 p = walker->transform()->position();
        if (std::abs(p.z) < 1.9f) onStreet = true;
        if (std::abs(officer->transform()->position().x - 12) > 0.5f) officerStraight = false;
    }
    ASSERT_TRUE(walker->isOnOffMeshLink());
    EXPECT_FALSE(onStreet);
    EXPECT_LT((walker->transform()->position() - Vector3{-10, 0, -3}).Magnitude(), 1.5f);  // its start
    EXPECT_TRUE(officerStraight);
    EXPECT_GT(officer->transform()->position().z, 5.0f);  // long over the street
    walker->CompleteOffMeshLink();
    EXPECT_GT(walker->transform()->position().z, 2.9f);
    for (int i = 0; i < 600 && walker->remainingDistance() > 0.1f; ++i) t_.Step();
    EXPECT_LT((walker->transform()->position() - Vector3{5, 0, 10}).Magnitude(), 0.4f);
}
