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

// Bones written late in the frame (a ragdoll maps its bodies onto them in LateUpdate) are
// where the segment is drawn, whatever order the late updates ran in.
namespace {
struct LateMover : Component {
    void LateUpdate() override { transform()->SetPosition(transform()->position() + Vector3{0, 0, 1}); }
};
}  // namespace

TEST(StretchSegment, SpansBonesWrittenInLateUpdate) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        { "name": "A", "transform": { "position": [0, 0, 0] } },
        { "name": "B", "transform": { "position": [0, 0, 2] } },
        { "name": "Seg", "components": [ { "type": "StretchSegment", "fields": { "from": "/A", "to": "/B" } } ] } ]})"));
    t.Step();
    SceneObject* b = SceneObject::Find("B");
    b->AddComponent<LateMover>();  // filed after the segment: moves B on after it each frame
    t.Step(3);
    const Vector3 mid = b->transform()->position() * 0.5f;
    EXPECT_NEAR((SceneObject::Find("Seg")->transform()->position() - mid).Magnitude(), 0, 1e-4f);
}
