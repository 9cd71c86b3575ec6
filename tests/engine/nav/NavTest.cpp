// The navigation mesh built from a scene's static boxes: an agent walks around a building to
// a point behind it, sampling finds the mesh point nearest a position, and an off-mesh link
// that the agent may not cross by itself holds it until it is completed. The mesh is built with
// the load of its scene, so the scene's first frame does not build it.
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
// link up onto it.
const char* kScene = R"({"objects": [
    { "name": "Floor", "transform": { "position": [0, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
    { "name": "Building", "transform": { "position": [0, 5, 0], "scale": [10, 10, 10] },
      "components": [ { "type": "BoxCollider" } ] },
    { "name": "Block", "transform": { "position": [15, 1, 15], "scale": [6, 2, 6] },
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
                          Case{{30, 0, 0}, 5, false, {}},               // off the floor
                          Case{{0, -15.5f, -15}, 1, false, {}}}) {      // under the floor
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
