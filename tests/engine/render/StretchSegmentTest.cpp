#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/StretchSegment.h"

using namespace engine;

TEST(StretchSegment, SpansItsEndsAtItsWidthAndStaysPutWithoutThem) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        { "name": "A", "transform": { "position": [1, 1, 0] } },
        { "name": "B", "transform": { "position": [1, 1, 4] } },
        { "name": "Parent", "transform": { "scale": [2, 2, 2] }, "children": [
            { "name": "Seg", "components": [ { "type": "StretchSegment",
              "fields": { "from": "/A", "to": "/B", "width": 0.2 } } ] } ] } ]})"));
    t.Step();
    Transform* seg = SceneObject::Find("Seg")->transform();
    EXPECT_NEAR((seg->position() - Vector3{1, 1, 2}).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR((seg->up() - Vector3{0, 0, 1}).Magnitude(), 0, 1e-4f);  // along the line
    EXPECT_NEAR(seg->lossyScale().y, 2.0f, 1e-4f);                      // half of 4: the cylinder is 2 tall
    EXPECT_NEAR(seg->lossyScale().x, 0.2f, 1e-4f);
    SceneObject::Find("B")->transform()->SetPosition(Vector3{1, 3, 0});
    t.Step();
    EXPECT_NEAR((seg->position() - Vector3{1, 2, 0}).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR(seg->lossyScale().y, 1.0f, 1e-4f);
    Destroy(SceneObject::Find("B"));
    t.Step(2);
    EXPECT_NEAR((seg->position() - Vector3{1, 2, 0}).Magnitude(), 0, 1e-4f);
}
