#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "input/InputUtility.h"
#include "input/TouchControls.h"

using engine::Vector2;

namespace {

// A touch layer in screen pixels: a stick centred at (100, 100) with radius 50, a jump button
// over (300, 100) and an attack toggle over (450, 100), each 80 pixels wide.
const char* kLayer = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Touch", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [100, 100]}},
       {"type": "Image"},
       {"type": "TouchStick", "fields": {"target": "LeftStick", "radius": 50}}]},
    {"name": "Jump", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 100], "sizeDelta": [80, 80]}},
       {"type": "Image"},
       {"type": "TouchButtonControl", "fields": {"target": "Action1", "pressureSensitive": true,
                                                 "idleSprite": "", "pressedSprite": ""}}]},
    {"name": "Attack", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [450, 100], "sizeDelta": [80, 80]}},
       {"type": "Image"},
       {"type": "TouchToggleControl", "fields": {"target": "RightTrigger"}}]}]}
]})";

class TouchLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.Start(kLayer));
        t_.Step();
    }
    // One scripted touch event for the next frame, then that frame.
    void Touch(int finger, float value, float x, float y) {
        std::string e = R"([{"frame": )" + std::to_string(engine::Time::frameCount() + 1) + R"(, "device": "touch", "control": ")" +
                        std::to_string(finger) + R"(", "value": )" + std::to_string(value) + R"(, "x": )" + std::to_string(x) +
                        R"(, "y": )" + std::to_string(y) + "}]";
        std::vector<std::string> errors;
        auto events = engine::InputScript::Parse(engine::Json::parse(e), "test", errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        t_.host().GetModule<engine::InputModule>()->SetScript(std::move(events));
        t_.Step();
    }
    template <typename T>
    T* Control(const char* name) {
        return engine::SceneObject::Find(name)->GetComponent<T>();
    }
    TestHost t_;
};

}  // namespace

// The stick: the finger's offset over the radius, clamped to length 1, following the finger;
// zero once lifted. Keys are only a fallback, so the touch reads like a pad stick.
TEST_F(TouchLayer, StickMovesLeftStick) {
    Touch(0, 1, 125, 100);
    EXPECT_NEAR(InputUtility::LeftStick().x, 0.5f, 1e-4f);
    EXPECT_NEAR(InputUtility::LeftStick().y, 0, 1e-4f);
    Touch(0, 1, 100, 300);  // dragged far outside: still held, clamped
    EXPECT_NEAR(InputUtility::LeftStick().x, 0, 1e-4f);
    EXPECT_NEAR(InputUtility::LeftStick().y, 1, 1e-4f);
    Touch(0, 0, 100, 300);
    EXPECT_EQ(InputUtility::LeftStick(), (Vector2{0, 0}));
}

// A touch button reads as its named button: down, held with the touch's pressure, up.
TEST_F(TouchLayer, ButtonPressReadsAsNamedButton) {
    Touch(1, 0.6f, 300, 100);
    EXPECT_TRUE(InputUtility::GetButtonDown("Jump"));
    EXPECT_NEAR(InputUtility::InputControlByName("Jump")->Value(), 0.6f, 1e-4f);
    t_.Step();
    EXPECT_FALSE(InputUtility::GetButtonDown("Jump"));
    EXPECT_TRUE(InputUtility::GetButton("Jump"));
    Touch(1, 0, 300, 100);
    EXPECT_TRUE(InputUtility::GetButtonUp("Jump"));
    EXPECT_FALSE(InputUtility::GetButton("Jump"));
}

// The mouse presses the same controls (desktop play).
TEST_F(TouchLayer, MouseDrivesTheControls) {
    std::string f = std::to_string(engine::Time::frameCount() + 1);
    std::string e = R"([{"frame": )" + f + R"(, "device": "mouse", "control": "x", "value": 300},
                        {"frame": )" + f + R"(, "device": "mouse", "control": "y", "value": 100},
                        {"frame": )" + f + R"(, "device": "mouse", "control": "left", "value": 1}])";
    std::vector<std::string> errors;
    auto events = engine::InputScript::Parse(engine::Json::parse(e), "test", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    t_.host().GetModule<engine::InputModule>()->SetScript(std::move(events));
    t_.Step();
    EXPECT_TRUE(InputUtility::GetButtonDown("Jump"));
}

// Hidden controls ignore new touches; a touch that began before the switch keeps driving the
// button until it ends; a disabled toggle ends off.
TEST_F(TouchLayer, HiddenControlsIgnoreTouches) {
    auto* jump = Control<TouchButtonControl>("Jump");
    jump->SetAcitive(false);
    EXPECT_FALSE(jump->shown());
    Touch(1, 1, 300, 100);
    EXPECT_FALSE(InputUtility::GetButton("Jump"));
    Touch(1, 0, 300, 100);

    jump->SetAcitive(true);
    EXPECT_TRUE(jump->shown());
    Touch(1, 1, 300, 100);
    jump->SetAcitive(false);
    t_.Step();
    EXPECT_TRUE(InputUtility::GetButton("Jump")) << "the earlier touch still holds it";
    Touch(1, 0, 300, 100);
    EXPECT_FALSE(InputUtility::GetButton("Jump"));

    auto* attack = Control<TouchToggleControl>("Attack");
    Touch(2, 1, 450, 100);
    EXPECT_TRUE(attack->isOn());
    EXPECT_TRUE(InputUtility::GetButton("Attack"));
    attack->SetAcitive(false);
    t_.Step();
    EXPECT_FALSE(attack->isOn());
    EXPECT_FALSE(InputUtility::GetButton("Attack"));
    Touch(2, 0, 450, 100);
    Touch(2, 1, 450, 100);
    EXPECT_FALSE(attack->isOn()) << "ignores touches while disabled";
}

// The toggle: a press turns it on, lifting changes nothing, the next press turns it off;
// Finish releases a held toggle.
TEST_F(TouchLayer, ToggleFlipsOnPressesAndFinishReleasesIt) {
    auto* attack = Control<TouchToggleControl>("Attack");
    Touch(0, 1, 450, 100);
    Touch(0, 0, 450, 100);
    EXPECT_TRUE(attack->isOn());
    EXPECT_TRUE(InputUtility::GetButton("Attack"));
    Touch(0, 1, 450, 100);
    Touch(0, 0, 450, 100);
    EXPECT_FALSE(attack->isOn());
    Touch(0, 1, 450, 100);
    attack->Finish();
    EXPECT_FALSE(attack->isOn());
    EXPECT_FALSE(attack->holdsTouch());
}
