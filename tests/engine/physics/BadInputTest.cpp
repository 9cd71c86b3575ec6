/*
 * Feeds the physics module shapes, positions, forces and velocities that are zero, negative, not a
 * number or empty, and checks that the world carries on without them. Each bad object has its own
 * name, because the tests look for that name in the host's log. Sound objects share the scene and
 * must still fall, rest and answer raycasts.
 */
#include <limits>

#include "PhysicsFixture.h"
#include "engine/physics/PhysicsModule.h"

using namespace engine;
using physics_test::PhysicsTest;

using BadInput = PhysicsTest;

TEST_F(BadInput, BadShapesAreRejectedWithTheObjectNamedAndTheWorldRuns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Box("ZeroBox", {0, 0, 0}, {0, 1, 1});
    Sphere("NegativeSphere", {0, 0, 0}, -1, true);
    auto* cap = SceneObject::Create("NanCapsule")->AddComponent<CapsuleCollider>();
    cap->SetHeight(nan);
    SceneObject::Create("EmptyMesh")->AddComponent<MeshCollider>();
    Box("NanPosition", {nan, 0, 0}, {1, 1, 1});
    SceneObject* ball = Sphere("Ball", {0, 5, 0}, 0.5f, true);
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Steps(60);
    for (const char* name : {"ZeroBox", "NegativeSphere", "NanCapsule", "EmptyMesh", "NanPosition"})
        EXPECT_TRUE(host.Logged(name)) << name;
    EXPECT_TRUE(host.Logged("rejected"));
    // The ground's top is at -0.5 + 0.5 = 0, so a ball of radius 0.5 rests with its centre at 0.5.
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);  // the good ones still work
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, h, 100));
    EXPECT_EQ(h.gameObject->name(), "Ball");  // nothing rejected is in the way
}

TEST_F(BadInput, NanForcesAndVelocitiesAreIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SceneObject* ball = Sphere("Ball", {0, 0, 0}, 0.5f, true);
    auto* rb = ball->GetComponent<Rigidbody>();
    // Without gravity, any movement away from the origin could only come from the bad calls below.
    rb->SetUseGravity(false);
    Steps(1);
    rb->AddForce({nan, 0, 0});
    rb->AddTorque({0, nan, 0});
    rb->SetVelocity({0, 0, nan});
    rb->AddForceAtPosition({1, 0, 0}, {nan, 0, 0});
    rb->MovePosition({nan, nan, nan});
    Steps(5);
    EXPECT_TRUE(host.Logged("not a number"));
    Vector3 p = ball->transform()->position();
    EXPECT_EQ(p, (Vector3{0, 0, 0}));
    ball->transform()->SetPosition({nan, 0, 0});  // the transform itself
    Steps(2);
    EXPECT_TRUE(host.Logged("Ball"));
}

TEST_F(BadInput, AMeshColliderWithTrianglesWorksStaticAndConvex) {
    auto* o = SceneObject::Create("Ramp");
    auto* mesh = o->AddComponent<MeshCollider>();
    // Both triangles are wound so that their normals point up (+y), towards the ray and the
    // falling ball.
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, h, 10));
    EXPECT_NEAR(h.distance, 3.0f, 1e-3f);
    EXPECT_EQ(h.collider, mesh);
    SceneObject* ball = Sphere("Ball", {0, 2, 0}, 0.5f, true);
    Steps(80);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    // Only the ball has a Rigidbody, so the mesh does not count as a body.
    EXPECT_EQ(host.host().GetModule<PhysicsModule>()->bodyCount(), 1);
}
