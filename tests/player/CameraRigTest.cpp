// The orbit rig, the cover hiding, the player position for materials and the speed lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "framework/SettingsManager.h"
#include "input/InputUtility.h"
#include "player/DFreeLookCamera.h"
#include "player/DHitbox.h"
#include "player/PosToShader.h"
#include "player/SCCameraCoverTransparent.h"
#include "player/SpeedEffect.h"
#include "player/VorrelManager.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// A rig of the city's shape: rig > pivot > lens, and a target to follow.
std::string RigScene(int updateType, float smoothing) {
    return R"({"objects": [
        {"name": "SettingsManager", "components": [{"type": "SettingsManager"}]},
        {"name": "Target", "transform": {"position": [10, 0, 0]}},
        {"name": "Rig", "components": [{"type": "DFreeLookCamera", "fields": {
            "m_Target": "/Target", "updateType": )" +
           std::to_string(updateType) + R"(, "m_MoveSpeed": 10, "m_TurnSmoothing": )" + std::to_string(smoothing) +
           R"(}}],
         "children": [{"name": "Pivot", "children": [{"name": "Lens", "components": [{"type": "VirtualCamera"}]}]}]}
    ]})";
}

class FreeLook : public ::testing::Test {
protected:
    void Start(int updateType = 1, float smoothing = 0) {
        ASSERT_TRUE(t_.Start(RigScene(updateType, smoothing)));
        rig_ = engine::FindFirstObjectOfType<DFreeLookCamera>();
        ASSERT_NE(rig_, nullptr);
        settings_ = SettingsManager::DSettings();
        ASSERT_NE(settings_, nullptr);
    }
    // One frame with the right stick held (as InputUtility::RightStick reports it).
    void Hold(Vector2 stick, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            InputUtility::FeedDevice().SubmitRightStick({stick.x, -stick.y});
            t_.Step(1, 0.02f);
        }
    }
    float Yaw() const { return rig_->transform()->localEulerAngles().y; }
    TestHost t_{TestHost::WithStartupHooks()};
    DFreeLookCamera* rig_ = nullptr;
    Settings* settings_ = nullptr;
};

TEST_F(FreeLook, FindsItsLensAndPivotAndTurnsOnlyAfterHalfASecond) {
    Start();
    EXPECT_EQ(rig_->Cam(), SceneObject::Find("Lens")->transform());
    EXPECT_EQ(rig_->Pivot(), SceneObject::Find("Pivot")->transform());
    Hold({1, 0}, 10);  // 0.2 s
    EXPECT_FALSE(rig_->IsEnable);
    EXPECT_FLOAT_EQ(rig_->m_LookAngle, 0);
    // Switched off and on inside the delay, it still comes alive.
    rig_->owner()->SetActive(false);
    rig_->owner()->SetActive(true);
    t_.Step(30, 0.02f);
    EXPECT_TRUE(rig_->IsEnable);
    // Alive and left alone, it does not turn by itself.
    const float yaw = Yaw();
    t_.Step(30, 0.02f);
    EXPECT_FLOAT_EQ(Yaw(), yaw);
}

// Degrees per frame per unit of stick from the settings; the tilt stays within [-45, 75].
TEST_F(FreeLook, StickTurnsByTheSettingsWithInversionAndTiltLimits) {
    Start();
    t_.Step(30, 0.02f);
    struct Case {
        Vector2 stick;
        bool invertX, invertY;
        int frames;
        float look, tilt;  // expected change of the look angle over the frames, expected tilt
    } cases[] = {
        {{1, 0}, false, false, 1, 5, 0},
        {{1, 0}, true, false, 1, -5, 0},
        {{0, 0.5f}, false, false, 2, 0, 5},
        {{0, 0.5f}, false, true, 2, 0, -5},
        {{0, 1}, false, false, 40, 0, 75},   // held up: stops at the upper limit
        {{0, -1}, false, false, 40, 0, -45}, // held down: stops at the lower limit
        {{0, 1}, false, true, 40, 0, -45},
    };
    for (const Case& c : cases) {
        rig_->m_TiltAngle = 0;
        settings_->CameraSpeed = 5;
        settings_->CameraInverse_X = c.invertX;
        settings_->CameraInverse_Y = c.invertY;
        const float look = rig_->m_LookAngle;
        Hold(c.stick, c.frames);
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << "," << c.stick.y << " inverted " << c.invertX
                                        << c.invertY);
        EXPECT_NEAR(rig_->m_LookAngle - look, c.look, 1e-4f);
        EXPECT_NEAR(rig_->m_TiltAngle, c.tilt, 1e-4f);
        // Without smoothing both parts take their aimed rotation at once.
        EXPECT_LT(Quaternion::Angle(rig_->transform()->localRotation(), Quaternion::Euler(0, rig_->m_LookAngle, 0)), 1e-2f);
        EXPECT_LT(Quaternion::Angle(rig_->Pivot()->localRotation(), Quaternion::Euler(rig_->m_TiltAngle, 0, 0)), 1e-2f);
    }
    engine::Time::SetTimeScale(0);  // paused: the stick does nothing
    const float look = rig_->m_LookAngle;
    Hold({1, 0}, 3);
    EXPECT_FLOAT_EQ(rig_->m_LookAngle, look);
    engine::Time::SetTimeScale(1);
}

TEST_F(FreeLook, SmoothingApproachesTheAimedRotationByItsRate) {
    Start(1, 10);
    t_.Step(30, 0.02f);
    settings_->CameraSpeed = 10;
    Hold({1, 0});
    // One frame of 0.02 s at rate 10: a fifth of the way to the aimed 10 degrees.
    EXPECT_FLOAT_EQ(rig_->m_LookAngle, 10);
    EXPECT_NEAR(Yaw(), 2, 0.05f);
    t_.Step(60, 0.02f);
    EXPECT_NEAR(Yaw(), 10, 0.05f);
}

// Each phase follows by clamp01(rate x its step); the city's rig follows late in the frame.
TEST(FreeLookFollow, FollowsTheTargetInItsPhase) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        TestHost t(TestHost::WithStartupHooks());
        ASSERT_TRUE(t.Start(RigScene(type, 0)));
        auto* rig = engine::FindFirstObjectOfType<DFreeLookCamera>();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(static_cast<int>(rig->updateType), type);
        t.Step(2, 0.02f);  // joins the update loop
        rig->transform()->SetPosition(Vector3::Zero());
        t.Step(1, 0.02f);  // one frame, one physics step: a fifth of the way
        EXPECT_NEAR(rig->transform()->position().x, 2, 1e-3f);
        rig->SetTarget(static_cast<SceneObject*>(nullptr));
        t.Step(5, 0.02f);  // without a target it stays
        EXPECT_NEAR(rig->transform()->position().x, 2, 1e-3f);
    }
}

// A box between the camera and the subject is hidden while it is in the way.
TEST(CameraCover, HidesWhatStandsBetweenAndShowsItAgainNextFrame) {
    TestHost t(TestHost::WithStartupHooks());
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "Camera", "components": [{"type": "SCCameraCoverTransparent", "fields": {
            "subject_": "/Subject", "coverLayerNameList_": ["Default"]}}]},
        {"name": "Subject", "transform": {"position": [0, 0, 10]}, "components": [
            {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"},
            {"type": "BoxCollider"}]},
        {"name": "Cover", "transform": {"position": [0, 0, 5]}, "components": [
            {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"},
            {"type": "BoxCollider"}]},
        {"name": "Ground Cover", "layer": 8, "transform": {"position": [0, 0, 3]}, "components": [
            {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"},
            {"type": "BoxCollider"}]}
    ]})"));
    auto renderer = [](const char* name) { return SceneObject::Find(name)->GetComponent<engine::MeshRenderer>(); };
    t.Step(3, 0.02f);
    EXPECT_FALSE(renderer("Cover")->enabled());
    EXPECT_TRUE(renderer("Subject")->enabled());       // the subject's own collider
    EXPECT_TRUE(renderer("Ground Cover")->enabled());  // not a cover layer

    SceneObject::Find("Cover")->transform()->SetPosition({20, 0, 5});
    t.Step(2, 0.02f);
    EXPECT_TRUE(renderer("Cover")->enabled());

    // Switched off while something is hidden: it gives the renderer back.
    SceneObject::Find("Cover")->transform()->SetPosition({0, 0, 5});
    t.Step(2, 0.02f);
    ASSERT_FALSE(renderer("Cover")->enabled());
    SceneObject::Find("Camera")->GetComponent<SCCameraCoverTransparent>()->SetEnabled(false);
    EXPECT_TRUE(renderer("Cover")->enabled());
}

// The city's deer, camera and materials.
class CityEffects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartSceneFile("City"));
        hub_ = VorrelManager::Instance();
        ASSERT_NE(hub_, nullptr);
        t_.Step(2, 0.02f);
    }
    TestHost t_{TestHost::WithStartupHooks()};
    VorrelManager* hub_ = nullptr;
};

struct InvincibleHitbox : DHitbox {
    bool IsInvincible() const override { return true; }
};

TEST_F(CityEffects, PlayerPositionGoesIntoTheSharedMaterials) {
    auto* pos = engine::FindFirstObjectOfType<PosToShader>();
    ASSERT_NE(pos, nullptr);
    ASSERT_FALSE(pos->RendererList.empty());
    ASSERT_TRUE(pos->RendererList[0]);
    auto material = pos->RendererList[0]->sharedMaterial();
    ASSERT_NE(material, nullptr);
    auto written = [&] {
        engine::Vector4 v = material->GetVector(PosToShader::kProperty);
        return Vector3{v.x, v.y, v.z};
    };
    t_.Step(1, 0.02f);
    EXPECT_NEAR((written() - pos->positionTargetTransform->position()).Magnitude(), 0, 1e-4f);
    EXPECT_EQ(material->GetVector(PosToShader::kProperty).w, 0);

    InvincibleHitbox hitbox;  // just hit: the damaged target stands in
    hub_->DHitboxScript = &hitbox;
    t_.Step(1, 0.02f);
    hub_->DHitboxScript = nullptr;
    ASSERT_GT((pos->positionTargetTransform_Damaged->position() - pos->positionTargetTransform->position()).Magnitude(),
              0.1f);
    EXPECT_NEAR((written() - pos->positionTargetTransform_Damaged->position()).Magnitude(), 0, 1e-4f);
}

TEST_F(CityEffects, SpeedLinesShowWhileFastAndAPausedFrameMeasuresNothing) {
    auto* fx = engine::FindFirstObjectOfType<SpeedEffect>();
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(fx->camEffect);
    ASSERT_TRUE(fx->dHitBoxTransform);
    EXPECT_FALSE(fx->camEffect->activeSelf());  // standing still
    engine::Transform* body = hub_->DHitboxPoint->parent();

    // A frame without time: the deer moved, yet the speed keeps its last value.
    const Vector3 before = fx->speed;
    body->SetPosition(body->position() + Vector3{0, 0, 1});
    t_.Step(1, 0.0f);
    EXPECT_TRUE(std::isfinite(fx->speed.Magnitude()));
    EXPECT_EQ(fx->speed, before);

    // Moving fast: lines on; standing: lines off.
    for (int i = 0; i < 3; ++i) {
        body->SetPosition(body->position() + Vector3{0, 0, 0.5f});  // 25 units per second
        t_.Step(1, 0.02f);
    }
    EXPECT_GT(fx->DeerSpeed().Magnitude(), fx->requireSpeed);
    EXPECT_TRUE(fx->camEffect->activeSelf());
    t_.Step(3, 0.02f);
    EXPECT_FALSE(fx->camEffect->activeSelf());
}

// The right stick turns the city's camera rig once the rig is live.
TEST_F(CityEffects, RightStickTurnsTheCityRig) {
    auto* rig = engine::FindFirstObjectOfType<DFreeLookCamera>();
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->Target());
    t_.Step(30, 0.02f);
    const float look = rig->m_LookAngle;
    for (int i = 0; i < 3; ++i) {
        InputUtility::FeedDevice().SubmitRightStick({1, 0});
        t_.Step(1, 0.02f);
    }
    EXPECT_GT(rig->m_LookAngle, look);
}

}  // namespace
