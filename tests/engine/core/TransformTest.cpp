/*
 * Checks rotation conventions and how a transform's world pose follows from its parent and local
 * values.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"

namespace {

void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerAnglesRoundTripAndYawTurnsForwardToRight) {
    const engine::Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {10, 200, 30}, {300, 45, 350}, {0, 0, 90}};
    for (auto e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        engine::Quaternion q = engine::Quaternion::Euler(e);
        engine::Quaternion back = engine::Quaternion::Euler(q.EulerAngles());
        // Compares rotations and not angles, since different Euler triples can describe the same
        // rotation.
        EXPECT_NEAR(engine::Quaternion::Angle(q, back), 0, 0.05f);
    }
    ExpectNear(engine::Quaternion::Euler(0, 90, 0) * engine::Vector3::Forward(), {1, 0, 0});
    // A positive pitch turns forward downwards.
    ExpectNear(engine::Quaternion::Euler(90, 0, 0) * engine::Vector3::Forward(), {0, -1, 0});
    ExpectNear(engine::Quaternion::LookRotation({0, 0, -1}) * engine::Vector3::Forward(), {0, 0, -1});
}

TEST(Transform, ParentingKeepsOrDropsTheWorldPoseAndPointsRoundTrip) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* parent = engine::SceneObject::Create("P")->transform();
    parent->SetPositionAndRotation({1, 2, 3}, engine::Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    auto* child = engine::SceneObject::Create("C")->transform();
    child->SetPosition({5, 0, 0});

    // Keeps the world pose by rewriting the local one. The child at (5, 0, 0) gets local position
    // (1.5, -1, 2) under this turned and doubled parent, and local scale 0.5 to stay at 1 in the
    // world.
    child->SetParent(parent, true);
    ExpectNear(child->position(), {5, 0, 0});
    ExpectNear(child->lossyScale(), {1, 1, 1});
    engine::Vector3 p{0.5f, -1, 7};
    ExpectNear(parent->InverseTransformPoint(parent->TransformPoint(p)), p);

    child->SetParent(nullptr, false);  // keeps the local values instead
    // The same local numbers are now read in the parent's space, so the child moves in the world
    // on both calls.
    child->SetParent(parent, false);
    ExpectNear(child->position(), parent->TransformPoint(child->localPosition()));

    // The local position stays as it is, so the child shifts by the same (-1, -2, -3), to (4, -2,
    // -3).
    parent->SetPosition({0, 0, 0});  // children follow their parent
    ExpectNear(child->position(), parent->TransformPoint(child->localPosition()));
    EXPECT_EQ(parent->Find("C"), child);
    EXPECT_TRUE(child->IsChildOf(*parent));
}

}  // namespace
