/*
 * Checks how virtual cameras drive the real one, and how an orbit rig places its pivots. In the
 * shared scene a CameraBrain picks the live virtual camera with the highest priority on each step,
 * then writes its pose and lens to the camera, with any shake on top. Tests change the anchor,
 * priorities or time scale, step the host and compare the camera's pose, so a change shows after
 * the next step. The orbit rig test builds a scene of its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/camera/OrbitRig.h"
#include "engine/kits/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Close outranks Wide by 20 to 10 and follows the anchor, whose turn of 90 degrees makes it face
// +x. Wide stands still and takes over when Close cannot be used.
const char* kCameraScene = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"name": "Anchor", "transform": {"position": [5, 1, 0], "rotation": [0, 90, 0]}},
    {"name": "Wide", "transform": {"position": [0, 10, -10]},
     "components": [{"type": "VirtualCamera", "fields": {"priority": 10, "fieldOfView": 70}}]},
    {"name": "Close", "components": [{"type": "VirtualCamera",
        "fields": {"priority": 20, "fieldOfView": 40, "follow": "/Anchor"}}]}]})";

class CameraKit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Start(kCameraScene));
        cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        brain = cam->owner()->GetComponent<CameraBrain>();
        wide = SceneObject::Find("Wide")->GetComponent<VirtualCamera>();
        close = SceneObject::Find("Close")->GetComponent<VirtualCamera>();
        anchor = SceneObject::Find("Anchor")->transform();
    }
    Vector3 CamPos() const { return cam->transform()->position(); }
    TestHost host;
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* wide = nullptr;
    VirtualCamera* close = nullptr;
    Transform* anchor = nullptr;
};

}  // namespace

TEST_F(CameraKit, HighestPriorityLiveVirtualCameraDrivesTheCamera) {
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), close);
    // Close has no pose of its own in the scene, so both position and rotation come from the
    // anchor it follows.
    EXPECT_LT(Vector3::Distance(CamPos(), {5, 1, 0}), 1e-4f);
    EXPECT_LT(Quaternion::Angle(cam->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.1f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);

    // The anchor moves: the camera goes with it the same frame.
    anchor->SetPosition({6, 2, 1});
    host.Step();
    EXPECT_LT(Vector3::Distance(CamPos(), {6, 2, 1}), 1e-4f);

    // Not live any more, or outranked: the other one takes over.
    close->owner()->SetActive(false);
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), wide);
    EXPECT_LT(Vector3::Distance(CamPos(), {0, 10, -10}), 1e-4f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 70);
    close->owner()->SetActive(true);
    // Close is live again with 20, so without this change to 30 it would win back the camera.
    wide->priority = 30;
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), wide);
}

TEST_F(CameraKit, OutputTransformCarriesTheCameraWithItsOwnOffset) {
    SceneObject* mount = SceneObject::Create("Mount");
    // With false the camera keeps its local values under the new parent, and the offset set next
    // is relative to the mount.
    cam->transform()->SetParent(mount->transform(), false);
    cam->transform()->SetLocalPosition({0, 0, -2});
    // The brain now moves the mount and leaves the camera's local offset alone. The lens still
    // goes to the camera itself.
    brain->outputTransform = mount->transform();
    host.Step();
    EXPECT_LT(Vector3::Distance(mount->transform()->position(), {5, 1, 0}), 1e-4f);
    // Facing +x, 2 m behind the anchor.
    EXPECT_LT(Vector3::Distance(CamPos(), {3, 1, 0}), 1e-4f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
}

TEST_F(CameraKit, LensTweensAndDampedFollowLags) {
    close->TweenFieldOfView(20, 0.5f);
    // 30 frames of 1/60 s are exactly the tween's 0.5 s.
    host.Step(30, 1.0f / 60);
    EXPECT_NEAR(cam->fieldOfView, 20, 0.01f);

    close->damping = 0.5f;
    // One step with damping on while the anchor rests, so the lag measured below comes from the
    // jump alone.
    host.Step();
    anchor->SetPosition({5, 1, 10});
    host.Step();
    // The anchor jumped 10 along z. After one frame the camera has started to move but is far from
    // there.
    const float z = CamPos().z;
    EXPECT_GT(z, 0.05f);
    EXPECT_LT(z, 2.0f);
    // 4 s is eight times the damping of 0.5, enough to close the gap to within 0.05.
    host.Step(240, 1.0f / 60);
    EXPECT_NEAR(CamPos().z, 10, 0.05f);
}

TEST_F(CameraKit, ShakeJittersWithinItsMagnitudeAndReturnsToRest) {
    host.Step();
    brain->AddImpulse(0.3f, 0.3f, false);
    float largest = 0;
    // 10 frames of 0.02 s are 0.2 s, inside the 0.3 s of the shake.
    for (int i = 0; i < 10; ++i) {
        host.Step(1, 0.02f);
        largest = std::max(largest, Vector3::Distance(CamPos(), anchor->position()));
    }
    EXPECT_GT(largest, 0.01f);
    // The magnitude limits each axis by itself, so the offset can be as long as the diagonal, 0.3
    // × √3, or about 0.52.
    EXPECT_LE(largest, 0.3f * std::sqrt(3.0f) + 1e-4f);
    // 0.5 s in all, past the end of the shake. The camera has to be back on the anchor with no
    // offset left over.
    host.Step(15, 0.02f);
    EXPECT_FALSE(brain->IsShaking());
    EXPECT_LT(Vector3::Distance(CamPos(), anchor->position()), 1e-5f);
}

TEST_F(CameraKit, ShakeIgnoresTimeScaleZeroOnlyWhenAsked) {
    host.Step();
    Time::SetTimeScale(0);
    brain->AddImpulse(0.3f, 0.3f, false);
    host.Step(60, 0.02f);  // a paused second: the game-time shake waits
    EXPECT_TRUE(brain->IsShaking());

    ImpulseSource* source = anchor->owner()->AddComponent<ImpulseSource>();
    source->ignoreTimeScale = true;
    Time::SetTimeScale(1);
    // 0.4 s of game time, more than the 0.3 s the waiting shake still needs. It must be over
    // before the next one, or IsShaking could not tell them apart.
    host.Step(20, 0.02f);  // the first one finishes on game time
    EXPECT_FALSE(brain->IsShaking());

    Time::SetTimeScale(0);
    source->GenerateImpulse();
    host.Step(5, 0.02f);
    EXPECT_TRUE(brain->IsShaking());
    // With the 5 frames before, 0.4 s of real time have passed.
    host.Step(15, 0.02f);  // real time runs on: over and at rest while still paused
    EXPECT_FALSE(brain->IsShaking());
    EXPECT_LT(Vector3::Distance(CamPos(), anchor->position()), 1e-5f);
    // The time scale is set through a static call, not on this test's host, so it is put back for
    // whatever runs next.
    Time::SetTimeScale(1);
}

TEST(OrbitRigKit, PivotsTakeTheAnglesWithinTheTiltLimitsAndFollowTheTarget) {
    TestHost host;
    ASSERT_TRUE(host.Start(R"({"objects": [
        {"name": "Target", "transform": {"position": [4, 0, 0]}},
        {"name": "Rig", "components": [{"type": "OrbitRig", "fields": {
            "pitchPivot": "Pivot", "arm": "Pivot/Arm", "target": "/Target", "followRate": 0, "distance": 3}}],
         "children": [{"name": "Pivot", "children": [{"name": "Arm", "children": [{"name": "Cam"}]}]}]}]})"));
    auto* rig = SceneObject::Find("Rig")->GetComponent<OrbitRig>();
    ASSERT_NE(rig, nullptr);
    struct Case {
        float pitch, expect;
    } cases[] = {{30, 30}, {90, 75}, {-80, -45}};
    for (const Case& c : cases) {
        rig->SetAngles(90, c.pitch);
        host.Step();
        EXPECT_FLOAT_EQ(rig->pitch, c.expect);
    }
    rig->SetAngles(90, 0);
    host.Step();
    Transform* cam = rig->transform()->Find("Pivot/Arm/Cam");
    // Snapped onto the target, facing +x, 3 m behind it.
    EXPECT_LT(Vector3::Distance(rig->transform()->position(), {4, 0, 0}), 1e-4f);
    // A yaw of 90 faces +x, and at pitch 0 the arm is level, so 3 m behind the target at x = 4 is
    // x = 1.
    EXPECT_LT(Vector3::Distance(cam->position(), {1, 0, 0}), 1e-3f);
}
