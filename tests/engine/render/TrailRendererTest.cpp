// A trail keeps the points its object passed within its time, draws them through the line on
// the same object, and forgets them when switched off.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/time/Time.h"

using engine::LineRenderer;
using engine::SceneObject;
using engine::TrailRenderer;
using engine::Vector3;

TEST(TrailRenderer, KeepsThePointsOfItsTimeDrawsThemAndForgetsThemWhenOff) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    SceneObject* o = SceneObject::Create("Hand");
    auto* line = o->AddComponent<LineRenderer>();
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    trail->minVertexDistance = 0.1f;

    // Still: one point, no ribbon.
    t.Step(3);
    EXPECT_EQ(trail->pointCount(), 1);
    EXPECT_FALSE(line->enabled());

    // Moving 0.2 a frame: a point each frame, as many as the last 0.25 s hold, oldest first.
    for (int i = 1; i <= 30; ++i) {
        o->transform()->SetPosition({0.2f * static_cast<float>(i), 0, 0});
        t.Step();
    }
    const int held = trail->pointCount();
    const double frame = engine::Time::deltaTime();
    EXPECT_NEAR(held, static_cast<int>(0.25 / frame) + 1, 1);
    ASSERT_TRUE(line->enabled());
    ASSERT_EQ(line->positionCount(), held);
    EXPECT_FLOAT_EQ(line->GetPosition(held - 1).x, 6.0f);
    EXPECT_LT(line->GetPosition(0).x, line->GetPosition(held - 1).x);

    // Steps smaller than the spacing add nothing; stopping lets the tail run out to one point.
    o->transform()->SetPosition({6.05f, 0, 0});
    t.Step(30);
    EXPECT_EQ(trail->pointCount(), 1);

    // Off: no points, no ribbon; on again: it starts afresh where the object is.
    trail->SetEnabled(false);
    t.Step();
    EXPECT_EQ(trail->pointCount(), 0);
    EXPECT_FALSE(line->enabled());
    o->transform()->SetPosition({-3, 0, 0});
    trail->SetEnabled(true);
    t.Step();
    EXPECT_EQ(trail->pointCount(), 1);
}
