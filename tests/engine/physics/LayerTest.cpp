/*
 * Follows layers through the places that use them: the name table and collision matrix loaded from
 * configuration, the masks of queries, and the filtering of contacts between moving bodies. The
 * first three tests run in the fixture's host, while the last creates and drops hosts itself to
 * show whose state a change belongs to. In the matrix, true means that the pair ignores each
 * other.
 */
#include "PhysicsFixture.h"
#include "engine/core/Layers.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

using Layering = PhysicsTest;

TEST_F(Layering, NamesAndTheMatrixComeFromPhysicsJson) {
    EXPECT_EQ(Layers::NameToLayer("Ground"), 8);
    EXPECT_EQ(Layers::NameToLayer("EnemyHitCollider"), 11);
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    int hit = Layers::NameToLayer("HitCollider");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(hit, hit));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 8));
}

TEST_F(Layering, RayMasksSelectLayers) {
    Box("OnZero", {0, 0, 0}, {1, 1, 1}, false, 0);
    Box("OnNineteen", {0, 0, 3}, {1, 1, 1}, false, 19);
    Box("OnEight", {0, 0, 6}, {1, 1, 1}, false, 8);
    // Each Of gives one layer's bit. Nothing here is on 29, and the box on 8 is within the ray's
    // reach but outside the mask, so two hits remain.
    const uint32_t deerShots = LayerMask::Of(0) | LayerMask::Of(19) | LayerMask::Of(29);
    auto hits = Physics::RaycastAll({0, 0, -5}, {0, 0, 1}, 20, deerShots);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "OnZero");
    EXPECT_EQ(hits[1].gameObject->name(), "OnNineteen");
    RaycastHit h;
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, h, 20, LayerMask::Of(8)));
    EXPECT_EQ(h.gameObject->name(), "OnEight");
    // From z = -5 to the face at 5.5; the two nearer boxes are passed through because the mask
    // leaves them out.
    EXPECT_NEAR(h.distance, 10.5f, 1e-3f);
    // The sphere reaches all three boxes, so the count of one comes from the mask.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 5, LayerMask::Of(19)).size(), 1u);
}

TEST_F(Layering, TheMatrixFiltersContactsAndCanChangeAtRunTime) {
    const int a = 20, b = 21;
    Physics::IgnoreLayerCollision(a, b, true);
    Box("Floor", {0, 0, 0}, {10, 1, 10}, false, a);
    SceneObject* ghost = Sphere("Ghost", {0, 2, 0}, 0.5f, true, b);
    auto* log = ghost->AddComponent<ContactLog>();
    Steps(40);
    EXPECT_TRUE(log->events.empty());
    EXPECT_LT(ghost->transform()->position().y, 0.0f);  // fell through

    Physics::IgnoreLayerCollision(a, b, false);
    SceneObject* solid = Sphere("Solid", {3, 2, 0}, 0.5f, true, b);
    auto* solidLog = solid->AddComponent<ContactLog>();
    Steps(40);
    EXPECT_EQ(solidLog->Count("CollisionEnter:Floor"), 1);
    // The floor's top is at 0.5 and the radius is 0.5, so a resting centre sits at y = 1.
    EXPECT_NEAR(solid->transform()->position().y, 1.0f, 0.05f);

    // Moving an object onto an ignored layer lets it drop through.
    Physics::IgnoreLayerCollision(a, 22, true);
    solid->SetLayer(22);
    Steps(40);
    // The contact ends through filtering while the two still touch, and the exit callback must
    // come all the same, once.
    EXPECT_EQ(solidLog->Count("CollisionExit:Floor"), 1);
    EXPECT_LT(solid->transform()->position().y, 0.0f);
    Physics::IgnoreLayerCollision(a, b, false);
    Physics::IgnoreLayerCollision(a, 22, false);
}

// The matrix and the trigger default belong to the host: what one host changes at run time is
// gone once it is, and code without a host keeps its own.
TEST(PhysicsState, TheMatrixAndTriggerDefaultStayWithTheirHost) {
    // A plain TEST, because the fixture would keep a host alive throughout and the fallback state
    // could not be reached.
    const int a = 22, b = 23;
    Physics::IgnoreLayerCollision(a, b + 1, true);  // no host: the fallback's own matrix
    {
        TestHost host;
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(a, b + 1));
        Physics::IgnoreLayerCollision(a, b, true);
        Physics::SetQueriesHitTriggers(false);
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(a, b));
    }
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(a, b));
    EXPECT_TRUE(Physics::queriesHitTriggers());
    // The fallback's own change is still there after a host has come and gone.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(a, b + 1));
    {
        TestHost next;
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(a, b));
        EXPECT_TRUE(Physics::queriesHitTriggers());
    }
    // The fallback outlives this test, so the pair is cleared by hand for whatever runs next
    // without a host.
    Physics::IgnoreLayerCollision(a, b + 1, false);
}
