// Skid marks: strips join each tyre's last point, the ring drops its oldest mark, Reset wipes
// it, and the mesh on the object shows each mark as a flat strip of the set width.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/car/SkidMarks.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

TEST(SkidMarks, StripsRingAndResetAndTheMeshLiesFlatUnderThem) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    SceneObject* o = SceneObject::Create("Marks");
    o->AddComponent<MeshFilter>();
    auto* renderer = o->AddComponent<MeshRenderer>();
    auto* marks = o->AddComponent<SkidMarks>();
    marks->capacity = 3;
    marks->Awake();  // the capacity above is data; Awake sizes the ring for it
    ASSERT_NE(marks->mesh(), nullptr);
    EXPECT_FALSE(renderer->enabled());  // nothing to show yet

    const int left = 0, right = 0;
    marks->AddSkid(&left, {10, 0, 0});
    marks->AddSkid(&left, {10, 0, 0.1f});  // under the gap: no mark
    marks->AddSkid(&right, {5, 0, 0});     // another tyre starts its own strip
    EXPECT_EQ(marks->count(), 0);
    marks->AddSkid(&left, {10, 0, 1});
    ASSERT_EQ(marks->count(), 1);
    EXPECT_TRUE(renderer->enabled());
    // A 0.3 wide strip along x 10 from z 0 to 1, flat at y 0.
    const std::vector<Vector3>& v = marks->mesh()->vertices();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(std::fabs(v[i].x - 10), marks->width / 2, 1e-5f);
        EXPECT_NEAR(v[i].y, 0, 1e-5f);
    }
    EXPECT_NEAR(v[0].z, 0, 1e-5f);
    EXPECT_NEAR(v[2].z, 1, 1e-5f);
    // Unused marks fold into a point of the first, so the bounds hold just the strip.
    EXPECT_NEAR(marks->mesh()->bounds().size().z, 1, 1e-4f);
    EXPECT_NEAR(marks->mesh()->bounds().size().x, marks->width, 1e-4f);

    // The ring: the fourth mark takes the oldest's place.
    for (float z : {2.0f, 3.0f, 4.0f}) marks->AddSkid(&left, {10, 0, z});
    ASSERT_EQ(marks->count(), 3);
    EXPECT_FLOAT_EQ(marks->marks()[0].to.z, 4);
    EXPECT_FLOAT_EQ(marks->mesh()->vertices()[2].z, 4);

    // Reset wipes the marks and the tyres' last points.
    marks->Reset();
    EXPECT_EQ(marks->count(), 0);
    EXPECT_FALSE(renderer->enabled());
    marks->AddSkid(&left, {0, 0, 9});
    EXPECT_EQ(marks->count(), 0);
}
