/*
 * Asks rays, sweeps, overlaps and closest-point queries about small scenes whose answers can be
 * worked out by hand from the shapes' faces. Most tests query right after building the scene,
 * without a step, so new colliders, trigger flags and rotations have to show at once; the test of
 * a moving child steps before it looks. Distances are how far the ray's start or the swept shape
 * travels until it touches, and normals point from the surface back towards the caster. Filters
 * are checked both by what is hit and by what is passed through.
 */
#include <array>
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

using Queries = PhysicsTest;

TEST_F(Queries, AllHitFormsAreSortedByDistance) {
    // Placed far to near, so creation order is not distance order.
    for (int i = 4; i >= 0; --i) Box(Numbered("B", i), {0, 0, i * 3.0f}, {1, 1, 1});
    auto rays = Physics::RaycastAll({0, 0, -5}, {0, 0, 1}, 100);
    auto spheres = Physics::SphereCastAll({0, 0, -5}, 0.3f, {0, 0, 1}, 100);
    auto capsules = Physics::CapsuleCastAll({0, -0.2f, -5}, {0, 0.2f, -5}, 0.3f, {0, 0, 1}, 100);
    for (const auto* hits : {&rays, &spheres, &capsules}) {
        ASSERT_EQ(hits->size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ((*hits)[static_cast<size_t>(i)].gameObject->name(), Numbered("B", i));
        // Strictly increasing, since the boxes stand 3 apart and no two can tie.
        for (size_t i = 1; i < hits->size(); ++i) EXPECT_LT((*hits)[i - 1].distance, (*hits)[i].distance);
    }
    // The first face is at z = -0.5, which is 4.5 from the start. The swept sphere touches it a
    // radius sooner, at 4.5 - 0.3 = 4.2.
    EXPECT_NEAR(rays[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(spheres[0].distance, 4.2f, 0.02f);
    EXPECT_NEAR(rays[0].normal.z, -1.0f, 1e-3f);
}

TEST_F(Queries, ClosestCastsAndChecks) {
    Box("Near", {0, 0, 2}, {1, 1, 1});
    Box("Far", {0, 0, 6}, {1, 1, 1});
    RaycastHit h;
    ASSERT_TRUE(Physics::SphereCast({0, 0, -2}, 0.5f, {0, 0, 1}, h, 20));
    EXPECT_EQ(h.gameObject->name(), "Near");
    // The point lies on the box's face at z = 1.5, not at the sphere's centre, which stops at z =
    // 1.
    EXPECT_NEAR(h.point.z, 1.5f, 0.02f);
    // The two points are the ends of the capsule's axis, so this one stands taller than the box
    // and meets it with its side.
    ASSERT_TRUE(Physics::CapsuleCast({0, -1, -2}, {0, 1, -2}, 0.25f, {0, 0, 1}, h, 20));
    EXPECT_EQ(h.gameObject->name(), "Near");
    EXPECT_FALSE(Physics::Raycast({0, 0, -2}, {0, 0, 1}, h, 3));  // too short
    // From 1.2 the sphere just reaches the face at 1.5, and touching counts as a hit. From 0.5 it
    // ends at 0.8, well short.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 1.2f}, 0.3f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0.5f}, 0.3f));
    EXPECT_TRUE(Physics::CheckCapsule({0, 0, 0}, {0, 0, 3}, 0.1f));
    // The second argument holds half sizes: the box runs from z = 1.5 to 6.5 and takes in both.
    // Read as full sizes it would run from 2.75 to 5.25 and miss both.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 4}, {0.5f, 0.5f, 2.5f}).size(), 2u);
    EXPECT_EQ(Physics::OverlapCapsule({0, 0, 2}, {0, 0, 6}, 0.1f).size(), 2u);
}

// An option passed with the call decides for that call; a call without one follows the global
// default, which is switched off and on again here. Rays and overlaps must both obey it.
TEST_F(Queries, TriggerOptionDecidesWhetherTriggersAreHit) {
    SceneObject* t = Box("Trigger", {0, 0, 2}, {1, 1, 1});
    t->GetComponent<BoxCollider>()->SetTrigger(true);
    RaycastHit h;
    EXPECT_TRUE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, 10, Physics::kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_FALSE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, 10, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, 10));  // hits triggers by default
    // Affects the next query at once, with no step between.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, 10));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 2}, 1).empty());
    Physics::SetQueriesHitTriggers(true);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 2}, 1).size(), 1u);
}

TEST_F(Queries, OverlapIntoAFixedBufferStopsAtItsSize) {
    // The angle step is about a thirtieth of a full turn, so the spheres stand evenly on a circle
    // of radius 3. Neighbouring centres are about 0.63 apart, more than the 0.4 diameter, so they
    // do not overlap.
    for (int i = 0; i < 30; ++i)
        Sphere(Numbered("S", i), {std::cos(i * 0.2094f) * 3, 0, std::sin(i * 0.2094f) * 3}, 0.2f);
    std::array<Collider*, 16> buffer{};
    // The return value is the number of slots written, not the number of colliders in reach: 30
    // are in range and 16 fit.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5, buffer), 16);
    for (Collider* c : buffer) EXPECT_NE(c, nullptr);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 5).size(), 30u);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {5, 1, 5}, buffer), 16);
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({0, -1, 0}, {0, 1, 0}, 5, buffer), 16);
    // With room to spare the return value is the true count, and the caller must read no further
    // than that.
    std::array<Collider*, 40> big{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5, big), 30);
}

// Bad input has to end in "no hit" and not in a crash or a stray result. Zero and negative sizes
// differ: a zero radius or extent is still a valid ray or point, while a negative or NaN one finds
// nothing.
TEST_F(Queries, DegenerateInputsAnswerNoHitWithoutCrashing) {
    Box("B", {0, 0, 0}, {1, 1, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RaycastHit h;
    // A zero vector has no direction to normalize, so the cast finds nothing although the box lies
    // within its length.
    EXPECT_FALSE(Physics::Raycast({0, 0, -3}, {0, 0, 0}, h, 10));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, -3}, {0, 0, 0}, 10).empty());
    EXPECT_FALSE(Physics::Raycast({0, 0, -3}, {0, 0, nan}, h, 10));
    EXPECT_FALSE(Physics::SphereCast({0, 0, -3}, 0.5f, {0, 0, 0}, h, 10));
    EXPECT_TRUE(Physics::SphereCast({0, 0, -3}, 0, {0, 0, 1}, h, 10));  // a zero radius is a ray
    EXPECT_FALSE(Physics::SphereCast({0, 0, -3}, -1, {0, 0, 1}, h, 10));
    EXPECT_FALSE(Physics::CapsuleCast({0, 0, -3}, {0, 1, -3}, 0.5f, {0, 0, 0}, h, 10));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0).size() == 1u);  // a point inside
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
    EXPECT_TRUE(Physics::OverlapSphere({nan, 0, 0}, 1).empty());
    // Zero half sizes shrink the box to a point, which lies inside B and so finds it.
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {0, 0, 0}).size() == 1u);
    EXPECT_FALSE(Physics::CheckCapsule({0, 0, 0}, {0, 0, 0}, nan));
    EXPECT_TRUE(Physics::Raycast({0, 0, -3}, {0, 0, 1}, h));  // infinite length
}

TEST_F(Queries, HitsOnABodyNameTheChildColliderAndTheBody) {
    SceneObject* root = SceneObject::Create("Car");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    SceneObject* door = SceneObject::Create("Door");
    // The door has no Rigidbody of its own, so its collider becomes part of the body on the root.
    door->transform()->SetParent(root->transform(), false);
    door->transform()->SetLocalPosition({0, 0, 3});
    door->AddComponent<BoxCollider>();
    SceneObject* hood = SceneObject::Create("Hood");
    hood->transform()->SetParent(root->transform(), false);
    hood->AddComponent<BoxCollider>();
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast({0, 5, 3}, {0, -1, 0}, h, 10));
    // The hit names the object that carries the collider, while rigidbody names the parent that
    // moves it.
    EXPECT_EQ(h.gameObject, door);
    EXPECT_EQ(h.rigidbody, rb);
    EXPECT_EQ(h.collider->attachedRigidbody(), rb);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, h, 10));
    EXPECT_EQ(h.gameObject, hood);
}

// A body's colliders answer by their own layers, whatever layer the body's object is on.
TEST_F(Queries, ABodysCollidersAreMaskedByTheirOwnLayers) {
    SceneObject* root = SceneObject::Create("Body");
    root->SetLayer(8);
    root->transform()->SetPosition({0, -1, 0});
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    root->AddComponent<SphereCollider>()->SetRadius(0.5f);  // on 8
    SceneObject* pad = SceneObject::Create("Pad");
    pad->SetLayer(9);
    pad->transform()->SetParent(root->transform(), false);
    // Relative to the body at y = -1, so the pad's centre is at y = -2 and its top at -1.9, below
    // the ball and above the floor.
    pad->transform()->SetLocalPosition({0, -1, 0});
    pad->AddComponent<BoxCollider>()->SetSize({2, 0.2f, 2});
    Box("Floor", {0, -4, 0}, {4, 0.2f, 4});  // on 0
    struct Case {
        uint32_t mask;
        const char* first;  // nearest hit, or "" for none
        size_t count;
    };
    // Going down, the tops come at -0.5 (ball, layer 8), -1.9 (pad, layer 9) and -3.9 (floor,
    // layer 0). Mask 9 alone must find the pad although its body's object is on 8, and bits 9 and
    // 0 together give the pad first and then the floor. Layer 5 holds nothing.
    for (const Case& c :
         {Case{1u << 8, "Body", 1}, Case{1u << 9, "Pad", 1}, Case{1u << 0, "Floor", 1},
          Case{(1u << 9) | 1u, "Pad", 2}, Case{(1u << 8) | (1u << 9), "Body", 2}, Case{1u << 5, "", 0}}) {
        std::vector<RaycastHit> spheres, rays;
        Physics::SphereCastNonAlloc({0, 0, 0}, 0.2f, {0, -1, 0}, spheres, 10, c.mask);
        Physics::RaycastNonAlloc({0, 0, 0}, {0, -1, 0}, rays, 10, c.mask);
        for (const auto* hits : {&spheres, &rays}) {
            ASSERT_EQ(hits->size(), c.count) << c.mask;
            // front() on an empty vector is undefined, so the name is checked only when a hit is
            // expected.
            if (c.count) {
                EXPECT_EQ(hits->front().gameObject->name(), c.first) << c.mask;
            }
        }
    }
}

TEST_F(Queries, ClosestPointAndBounds) {
    SceneObject* b = Box("B", {1, 0, 0}, {2, 2, 2});
    auto* box = b->GetComponent<BoxCollider>();
    // The box spans x = 0 to 2, so a point outside is clamped to its face, and one inside comes
    // back unchanged.
    EXPECT_EQ(box->ClosestPoint({5, 0, 0}), (Vector3{2, 0, 0}));
    EXPECT_EQ(box->ClosestPoint({1, 0.5f, 0}), (Vector3{1, 0.5f, 0}));  // inside
    Bounds bb = box->bounds();
    EXPECT_NEAR(bb.max().x, 2.0f, 1e-3f);
    EXPECT_NEAR(bb.min().x, 0.0f, 1e-3f);
    EXPECT_NEAR(bb.ClosestPoint({-3, 0, 0}).x, 0.0f, 1e-3f);
    EXPECT_TRUE(bb.Contains({1, 0.9f, 0}));
    SceneObject* s = Sphere("S", {0, 5, 0}, 1);
    Vector3 p = s->GetComponent<SphereCollider>()->ClosestPoint({0, 10, 0});
    // The centre is at y = 5 and the radius is 1, so the top is at 6.
    EXPECT_NEAR(p.y, 6.0f, 1e-4f);
    auto* cap = SceneObject::Create("C")->AddComponent<CapsuleCollider>();
    Vector3 q = cap->ClosestPoint({0, 10, 0});
    // A capsule left at its default size has its top at y = 1.
    EXPECT_NEAR(q.y, 1.0f, 1e-4f);
}

TEST_F(Queries, AMovedChildColliderMovesOnItsBody) {
    SceneObject* root = SceneObject::Create("Deer");
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    root->AddComponent<BoxCollider>();
    SceneObject* head = SceneObject::Create("Head");
    head->transform()->SetParent(root->transform(), false);
    head->transform()->SetLocalPosition({0, 0, 2});
    head->AddComponent<SphereCollider>();
    // Lets the physics world take in the first pose, so that the move below changes a collider it
    // already holds.
    Steps(1);
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, h, 10));
    EXPECT_EQ(h.gameObject, head);
    head->transform()->SetLocalPosition({3, 0, 0});  // the neck stretches
    Steps(1);
    // The old place must be empty as well; a copy left behind would still be hit here.
    EXPECT_FALSE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, h, 10));
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, h, 10));
    EXPECT_EQ(h.gameObject, head);
}

// A ground slab hundreds of units wide: rays that start just above it find its top exactly,
// wherever they are cast, and a turned box reports the face it enters.
TEST_F(Queries, RaysFindAWideSlabExactlyAndAMissIsAMiss) {
    Box("Slab", {0, -0.5f, 0}, {400, 1, 400});
    for (int i = 0; i < 200; ++i) {
        const Vector3 from{-90 + 0.9f * i, 0.1f, 0.37f * i - 30};
        RaycastHit hit;
        // The starts lie 0.1 above the top and stay well inside the slab's 200 half width. The
        // short length leaves little slack, so an error that grows with the slab's size would
        // show.
        ASSERT_TRUE(Physics::Raycast(from, {0, -1, 0}, hit, 0.35f)) << i;
        EXPECT_NEAR(hit.distance, 0.1f, 1e-4f) << i;
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f) << i;
    }
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, -1, 0}, 0.35f));   // too short
    EXPECT_FALSE(Physics::Raycast({0, -0.2f, 0}, {0, -1, 0}, 0.35f));  // starts inside
    SceneObject* turned = Box("Turned", {10, 2, 300}, {2, 2, 2});
    turned->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 2, 290}, {0, 0, 1}, hit, 20));
    // Turned by 45 degrees, the box points an edge at the ray, and that edge is sqrt(2) from the
    // centre: 10 - 1.414 = 8.586.
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-3f);
    // The ray meets the edge where two faces join, and either may be reported, so the sign of x is
    // left open. Both faces have the same z.
    EXPECT_NEAR(std::abs(hit.normal.x), std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-3f);
}

// Spheres swept against boxes: a wide ground slab found exactly wherever they are cast (the
// ground test of every walking animal), rounded edges and corners, a turned box, and a
// sphere that starts touching (a hit at once when moving in, none when moving away).
TEST_F(Queries, SpheresSweepBoxesExactlyRoundTheirEdgesAndCorners) {
    Box("Slab", {0, -0.5f, 0}, {400, 1, 400});
    for (int i = 0; i < 200; ++i) {
        const Vector3 from{-90 + 0.9f * i, 0.3f, 0.37f * i - 30};
        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast(from, 0.2f, {0, -1, 0}, hit, 0.35f)) << i;
        // The centre starts 0.3 above the slab and stops one radius above it, so it travels 0.3 -
        // 0.2 = 0.1.
        EXPECT_NEAR(hit.distance, 0.1f, 1e-4f) << i;
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f) << i;
        EXPECT_NEAR(hit.point.y, 0, 1e-4f) << i;
    }
    Box("Cube", {0, 20, 0}, {2, 2, 2});
    struct Case {
        const char* what;
        Vector3 from, dir;
        float distance;
        Vector3 normal, point;
    };
    const float s3 = std::sqrt(3.0f);
    // The cube spans y = 19 to 21 and the radius is 0.5. For the edge, the centre passes 0.3 above
    // it and touches when sqrt(0.25 - 0.09) = 0.4 in front, at z = -1.4, so it travels 3.6 and the
    // normal is (0.3, -0.4) / 0.5 in y and z. For the corner, the way is 2 * sqrt(3) less the
    // radius; the direction given is not of unit length, and the distance must still be in world
    // units.
    const Case cases[] = {
        {"face", {0, 20, -5}, {0, 0, 1}, 3.5f, {0, 0, -1}, {0, 20, -1}},
        {"edge", {0, 21.3f, -5}, {0, 0, 1}, 3.6f, {0, 0.6f, -0.8f}, {0, 21, -1}},
        {"corner", {-3, 17, -3}, {1, 1, 1}, 2 * s3 - 0.5f, Vector3{-1, -1, -1} / s3, {-1, 19, -1}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast(c.from, 0.5f, c.dir, hit, 10)) << c.what;
        EXPECT_EQ(hit.gameObject->name(), "Cube") << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        EXPECT_LT((hit.normal - c.normal).Magnitude(), 1e-4f) << c.what;
        EXPECT_LT((hit.point - c.point).Magnitude(), 1e-4f) << c.what;
    }
    RaycastHit hit;
    // The sphere's lowest point is at 21.1, so it clears the top by 0.1. Sweeping a box grown by
    // the radius, with square edges, would wrongly hit.
    EXPECT_FALSE(Physics::SphereCast({0, 21.6f, -5}, 0.5f, {0, 0, 1}, hit, 10));  // passes over the edge
    SceneObject* turned = Box("Turned", {10, 2, 300}, {2, 2, 2});
    turned->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    ASSERT_TRUE(Physics::SphereCast({10, 2, 290}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f) - 0.5f, 1e-4f);
    // Unlike the ray above, the sphere's normal runs from the edge to its centre, so it points
    // straight back and not along a face.
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    ASSERT_TRUE(Physics::SphereCast({0, 20, -1.3f}, 0.5f, {0, 0, 1}, hit, 10));  // touching, moving in
    // The centre is 0.3 from the face, less than the radius, so the shapes overlap at the start
    // and the hit comes with no travel.
    EXPECT_NEAR(hit.distance, 0, 1e-6f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    EXPECT_FALSE(Physics::SphereCast({0, 20, -1.3f}, 0.5f, {0, 0, -1}, hit, 10));  // touching, moving away
}
