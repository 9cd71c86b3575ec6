#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/kits/camera/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "flow/TimeScaleManager.h"
#include "framework/SettingsManager.h"
#include "player/CamTargetController.h"
#include "player/CameraShake.h"
#include "player/RayController.h"
#include "player/VorrelManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

namespace {

// The real city with its deer, camera rig and camera.
class CityCamera : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartSceneFile("City"));
        hub_ = VorrelManager::Instance();
        ASSERT_NE(hub_, nullptr);
        anchor_ = engine::FindFirstObjectOfType<CamTargetController>();
        shake_ = engine::FindFirstObjectOfType<CameraShake>();
        ASSERT_NE(anchor_, nullptr);
        ASSERT_NE(shake_, nullptr);
        t_.Step(2, 0.02f);
    }
    void Wheel(float notches) {
        std::vector<std::string> errors;
        auto events = engine::InputScript::Parse(
            engine::Json::parse("[{\"frame\": " + std::to_string(engine::Time::frameCount() + 1) +
                                ", \"device\": \"mouse\", \"control\": \"wheel\", \"value\": " +
                                std::to_string(notches) + "}]"),
            "wheel", errors);
        ASSERT_TRUE(errors.empty());
        t_.host().GetModule<engine::InputModule>()->SetScript(std::move(events));
        t_.Step(3, 0.02f);
    }
    TestHost t_{TestHost::WithStartupHooks()};  // the manager container runs the updates
    VorrelManager* hub_ = nullptr;
    CamTargetController* anchor_ = nullptr;
    CameraShake* shake_ = nullptr;
};

TEST_F(CityCamera, AnchorMovesUnderEachStatesPointWithItsLens) {
    EXPECT_EQ(hub_->CamTargetCTRL.Get(), anchor_);  // the hub found the rig's anchor
    struct Case {
        DSTATE state;
        engine::Transform* parent;
        float fov;
    } cases[] = {
        {DSTATE::Ragdoll, anchor_->inPuppetCamTargetParent.Get(), anchor_->FOV_Ragdoll},
        {DSTATE::Normal, anchor_->inNormalCamTargetParent.Get(), anchor_->FOV_Normal},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.parent, nullptr);
        hub_->CurrentSTATE.Value(c.state);
        t_.Step(1, 0.02f);
        EXPECT_EQ(anchor_->camTarget->parent(), c.parent) << static_cast<int>(c.state);
        t_.Step(60, 0.02f);  // both slides last a second
        EXPECT_NEAR(anchor_->camTarget->localPosition().Magnitude(), 0, 1e-3f);
        EXPECT_NEAR(anchor_->VCam->fieldOfView, c.fov, 1e-3f);
        EXPECT_NEAR(anchor_->camPivot->localPosition().z, -anchor_->distance, 1e-3f);
    }
    anchor_->ChangeCamZ(7);
    t_.Step(60, 0.02f);
    EXPECT_NEAR(anchor_->camPivot->localPosition().z, -7, 1e-3f);
}

// The hub holds its anchor weakly: once the anchor is gone, a state change skips it.
TEST_F(CityCamera, AStateChangeAfterTheAnchorIsGoneSkipsIt) {
    engine::Destroy(anchor_);
    t_.Step(1, 0.02f);
    EXPECT_EQ(hub_->CamTargetCTRL.Get(), nullptr);
    hub_->CurrentSTATE.Value(DSTATE::Ragdoll);
    t_.Step(1, 0.02f);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ragdoll);
}

TEST_F(CityCamera, WheelZoomStaysWithinLimitsAndStopsWhilePaused) {
    UIAnimation* indicator = UIManager::Instance()->CamDistanceButton.Get();
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->IsActive());  // hidden when the interface wakes
    auto* box = indicator->owner()->GetComponent<engine::RectTransform>();
    ASSERT_NE(box, nullptr);
    const engine::Vector2 authored = box->anchoredPosition;
    Wheel(10);  // 10 notches of 0.1
    EXPECT_NEAR(shake_->cameraDistance, 1, 1e-4f);
    EXPECT_TRUE(shake_->IsZoomIndicatorShown());
    EXPECT_TRUE(indicator->IsActive());
    // Slid in, it rests where it was authored (the top left corner), showing the zoom.
    t_.Step(20, 0.02f);
    EXPECT_NEAR(box->anchoredPosition.x, authored.x, 1e-3f);
    EXPECT_NEAR(box->anchoredPosition.y, authored.y, 1e-3f);
    const engine::Vector3 at = indicator->transform()->position();
    EXPECT_LT(at.x, engine::Screen::width() / 4.0f);
    EXPECT_GT(at.y, engine::Screen::height() * 3 / 4.0f);
    engine::Transform* value = indicator->transform()->Find("Value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->owner()->GetComponent<engine::Text>()->text, "+1.0");
    Wheel(1000);
    EXPECT_EQ(shake_->cameraDistance, CameraShake::kMaxDistance);
    Wheel(-1000);
    EXPECT_EQ(shake_->cameraDistance, CameraShake::kMinDistance);
    t_.Step(80, 0.02f);  // a second, then the panel's slide out
    EXPECT_FALSE(shake_->IsZoomIndicatorShown());  // hidden a second after the last change
    EXPECT_FALSE(indicator->IsActive());

    TimeScaleManager::ToZero();
    Wheel(10);
    EXPECT_EQ(shake_->cameraDistance, CameraShake::kMinDistance);
    TimeScaleManager::ToOne();
}

// Applying the settings gives the deer's camera the player's zoom, within its limits.
TEST_F(CityCamera, SettingsGiveTheCameraItsZoom) {
    Settings* settings = SettingsManager::DSettings();
    ASSERT_NE(settings, nullptr);
    for (auto [stored, applied] : {std::pair{2.0f, 2.0f}, {40.0f, CameraShake::kMaxDistance}, {NAN, 0.0f}}) {
        settings->CameraDistance = stored;
        SettingsManager::ApplySettings();
        EXPECT_EQ(shake_->cameraDistance, applied) << stored;
    }
}

// Another camera shake (not on the deer's camera) keeps its own zoom.
TEST_F(CityCamera, SettingsZoomGoesOnlyToTheDeersCamera) {
    Settings* settings = SettingsManager::DSettings();
    ASSERT_NE(settings, nullptr);
    settings->CameraDistance = 0;
    engine::SceneObject* spare = engine::SceneObject::Create("SpareCamera");
    CameraShake* other = spare->AddComponent<CameraShake>();
    t_.Step(1, 0.02f);  // it starts, reading the stored zoom
    settings->CameraDistance = 2;
    SettingsManager::ApplySettings();
    EXPECT_EQ(shake_->cameraDistance, 2);
    EXPECT_EQ(other->cameraDistance, 0);
}

TEST_F(CityCamera, ShakeLastsItsLengthAndReturnsToRest) {
    engine::Transform* cam = shake_->transform();
    shake_->Shake();
    EXPECT_FLOAT_EQ(shake_->remainShakeTime, 0.3f);
    t_.Step(5, 0.02f);
    const float left = shake_->remainShakeTime;
    shake_->Shake();  // a second hit does not shorten it
    EXPECT_FLOAT_EQ(shake_->remainShakeTime, 0.3f);
    shake_->remainShakeTime = 0.5f;
    shake_->Shake();
    EXPECT_FLOAT_EQ(shake_->remainShakeTime, 0.5f);
    EXPECT_LT(left, 0.3f);
    t_.Step(26, 0.02f);
    EXPECT_LE(shake_->remainShakeTime, 0);
    t_.Step(150, 0.02f);
    const engine::Vector3 rest = shake_->originalPos - engine::Vector3{0, 0, shake_->cameraDistance};
    EXPECT_NEAR((cam->localPosition() - rest).Magnitude(), 0, 1e-3f);
}

}  // namespace

namespace {

// The aim ray in the city: a wall put ahead of the deer becomes the stick target.
TEST(DeerAim, StickPointOnAWallAhead) {
    TestHost t(TestHost::WithStartupHooks());
    ASSERT_TRUE(t.StartSceneFile("City"));
    auto* aim = engine::FindFirstObjectOfType<RayController>();
    ASSERT_NE(aim, nullptr);
    t.Step(10, 0.02f);
    EXPECT_EQ(aim->RaycastDrawsList.size(), 3u);
    EXPECT_FALSE(aim->IsStickable());  // open street ahead
    engine::Image* mark = aim->TargetMark.Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark, UIManager::Instance()->ShotTargetImage.Get());
    EXPECT_TRUE(mark->enabled());
    EXPECT_EQ(mark->sprite, aim->target_off);
    const engine::Vector3 centre = mark->transform()->position();

    const engine::Vector3 from = aim->transform()->position();
    engine::SceneObject* wall = engine::SceneObject::Create("Wall");
    wall->transform()->SetPosition(from + engine::Vector3{0, 0, 6});
    auto* box = wall->AddComponent<engine::BoxCollider>();
    box->SetSize({10, 10, 1});
    t.Step(2, 0.02f);
    ASSERT_TRUE(aim->IsStickable());
    EXPECT_EQ(aim->StickObj(), wall);
    EXPECT_NEAR(aim->StickPosition().z, from.z + 5.5f, 1e-3f);  // the wall's near face
    EXPECT_NEAR(aim->StickNormal().z, -1, 1e-3f);
    // The mark turns on and slides onto the stick point's place on the screen.
    EXPECT_EQ(mark->sprite, aim->target_on);
    t.Step(60, 0.02f);
    const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(aim->StickPosition());
    EXPECT_NEAR(mark->transform()->position().x, screen.x, 1.0f);
    EXPECT_NEAR(mark->transform()->position().y, screen.y, 1.0f);
    EXPECT_GT((mark->transform()->position() - centre).Magnitude(), 1.0f);  // off the screen's centre

    // Out of the rays, the wall is remembered for a second, then let go.
    const engine::Vector3 ahead = wall->transform()->position(), away = ahead + engine::Vector3{0, 100, 0};
    wall->transform()->SetPosition(away);
    t.Step(25, 0.02f);
    EXPECT_TRUE(aim->IsStickable()) << "half a second after the wall left the rays";
    EXPECT_EQ(aim->StickObj(), wall);
    t.Step(35, 0.02f);
    EXPECT_FALSE(aim->IsStickable()) << "a second after";
    EXPECT_EQ(aim->StickObj(), nullptr);
    // A remembered wall that is destroyed is let go at once.
    wall->transform()->SetPosition(ahead);
    t.Step(2, 0.02f);
    wall->transform()->SetPosition(away);
    t.Step(2, 0.02f);
    ASSERT_TRUE(aim->IsStickable());
    engine::Destroy(wall);
    t.Step(2, 0.02f);
    EXPECT_FALSE(aim->IsStickable());
    t.Step(60, 0.02f);  // without a target the mark returns to the centre, turned off
    EXPECT_EQ(mark->sprite, aim->target_off);
    EXPECT_NEAR((mark->transform()->position() - centre).Magnitude(), 0, 1.0f);

    // Only the deer and the ragdoll aim.
    VorrelManager::Instance()->CurrentSTATE.Value(DSTATE::Photo);
    t.Step(2, 0.02f);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Photo);
    EXPECT_FALSE(mark->enabled());
    VorrelManager::Instance()->CurrentSTATE.Value(DSTATE::Ragdoll);
    t.Step(2, 0.02f);
    EXPECT_TRUE(mark->enabled());
}

}  // namespace
