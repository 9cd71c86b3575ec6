/*
 * Checks the transform helpers that change one axis or reset a pose, using parented objects so
 * that world and local values differ. Each test starts an empty scene, creates its objects
 * directly and reads the result back without running a frame. The axis test is cumulative: each
 * helper works on the pose that the previous one left.
 */
#include "framework/TransformExtension.h"

#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"

namespace {

TEST(TransformExtension, AxisSettersReplaceOneComponentAndKeepTheOthers) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* parent = engine::SceneObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    auto* o = engine::SceneObject::Create("O");
    o->transform()->SetParent(parent->transform());
    // A world position: with the parent at x = 10, the local x becomes 1 - 10 = -9, which the
    // local check below relies on.
    o->transform()->SetPosition({1, 3, 2});

    TransformExtension::AddPositionY(*o->transform(), 2);
    engine::Vector3 p = o->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 1);
    // World y was 3 and 2 is added, giving 5, while x and z stay as set.
    EXPECT_FLOAT_EQ(p.y, 5);
    EXPECT_FLOAT_EQ(p.z, 2);

    TransformExtension::SetLocalPositionY(*o->transform(), -1);
    EXPECT_FLOAT_EQ(o->transform()->localPosition().x, -9);
    EXPECT_FLOAT_EQ(o->transform()->localPosition().y, -1);

    TransformExtension::SetEulerAngleY(*o->transform(), 90);
    engine::Vector3 e = o->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.y, 90, 1e-3);
    // A yaw of 90 degrees turns the forward axis from +z to +x.
    EXPECT_NEAR(o->transform()->forward().x, 1, 1e-5);
}

TEST(TransformExtensions, ResetToParentClearsTheLocalPose) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* pool = engine::SceneObject::Create("Pool");
    pool->transform()->SetPosition({0, 5, 0});
    auto* o = engine::SceneObject::Create("Shot");
    o->transform()->SetPosition({3, 3, 3});
    o->transform()->SetLocalScale({2, 2, 2});
    TransformExtensions::ResetToParent(*o->transform(), *pool);
    EXPECT_EQ(o->parent(), pool);
    EXPECT_EQ(o->transform()->localPosition(), engine::Vector3::Zero());
    EXPECT_EQ(o->transform()->localScale(), engine::Vector3::One());
    // The pool stands at y = 5 and the local offset is zero, so the shot's world y is the pool's.
    EXPECT_FLOAT_EQ(o->transform()->position().y, 5);
}

}  // namespace
