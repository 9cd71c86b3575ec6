// The small display components that hold a rule: the slider value's text, the named colours,
// the follow label, the speed meter's top speed, the focus on enable and the version label on
// the title.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "player/SpeedEffect.h"
#include "ui/DisplayComponents.h"

namespace {

using engine::SceneObject;

// 0.125 and 0.375 are exact in binary and so are true halves: they go to the even digit, 0.12 and
// 0.38. Trailing zeros are dropped, and a small negative that rounds to zero shows no minus sign.
TEST(SliderValueToText, TwoDecimalsAtMostWithHalvesToEven) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0, "0"},         {1, "1"},         {0.5f, "0.5"},         {0.7f, "0.7"},  {0.333333f, "0.33"},
        {0.125f, "0.12"}, {0.375f, "0.38"}, {12.345678f, "12.35"}, {-0.001f, "0"}, {-2.5f, "-2.5"},
        {100, "100"}};
    for (const Case& c : cases) EXPECT_EQ(SliderValueToText::Format(c.value), c.text) << c.value;
}

// Covers the path through the scene data: SetValue raises onValueChanged, whose Dynamic binding
// passes the slider's value to SetText on the other object. No frame is needed in between.
TEST(SliderValueToText, ASlidersChangeWritesItsLabel) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
      {"name": "Value", "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "SliderValueToText"}]},
      {"name": "Slider", "components": [{"type": "RectTransform"}, {"type": "Slider", "fields": {"onValueChanged": [
        {"target": "/Value", "component": "SliderValueToText", "method": "SetText", "mode": "Dynamic"}]}}]}]})"));
    SceneObject::Find("Slider")->GetComponent<engine::Slider>()->SetValue(0.456f);
    EXPECT_EQ(SceneObject::Find("Value")->GetComponent<engine::Text>()->text, "0.46");
}

TEST(ImageColorChanger, ParsesTheHtmlForms) {
    auto near = [](engine::Color a, engine::Color b) {
        // The tolerance is smaller than one colour step (1/255 is about 0.0039), so a channel that
        // is off by one fails.
        return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
               std::abs(a.a - b.a) < 1e-3f;
    };
    // Three, four, six or eight hex digits are accepted in either case. Short forms double each
    // digit, so the 8 in #0f08 becomes 88, which is 136, and a missing alpha means 1. No leading
    // #, five digits or a letter beyond F gives no colour.
    struct Case {
        const char* text;
        bool ok;
        engine::Color color;
    } cases[] = {
        {"#DF524C", true, {223 / 255.f, 82 / 255.f, 76 / 255.f, 1}},
        {"#5599eaff", true, {85 / 255.f, 153 / 255.f, 234 / 255.f, 1}},
        {"#F00", true, {1, 0, 0, 1}},
        {"#0f08", true, {0, 1, 0, 136 / 255.f}},
        {"", false, {}},
        {"DF524C", false, {}},
        {"#DF524", false, {}},
        {"#GG524C", false, {}},
    };
    for (const Case& c : cases) {
        auto parsed = ImageColorChanger::ParseHtmlColor(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        // A refused text has no value, so it must not be dereferenced.
        if (c.ok) {
            EXPECT_TRUE(near(*parsed, c.color)) << c.text;
        }
    }
}

TEST(ImageColorChanger, PaintsItsImagesOrLeavesThemWhenTheColourDoesNotParse) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
      {"name": "Swatch", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Image", "fields": {"cornerRadius": 6}},
        {"type": "ImageColorChanger", "fields": {"colorType": "Green",
          "ColorDictionary": [["Red", "#DF524C"], ["Green", "#92C751"], ["Blue", "not a colour"]]}}]}]})"));
    // Both Image components sit on the changer's own object, and one call is expected to paint the
    // two of them.
    auto* changer = SceneObject::Find("Swatch")->GetComponent<ImageColorChanger>();
    std::vector<engine::Image*> images;
    changer->owner()->GetComponents(images);
    ASSERT_EQ(images.size(), 2u);
    changer->OnChangedColor();
    EXPECT_TRUE(t.Logged("できた"));
    // The green part of #92C751 is C7, which is 199.
    for (engine::Image* image : images) EXPECT_NEAR(image->color.g, 199 / 255.f, 1e-3f);
    // Blue has an entry, but its text is no colour. The images must keep the green from the call
    // before, which is why 199 is checked again.
    changer->colorType = ImageColorChanger::ColorType::Blue;
    changer->OnChangedColor();
    EXPECT_TRUE(t.Logged("できなかった"));
    for (engine::Image* image : images) EXPECT_NEAR(image->color.g, 199 / 255.f, 1e-3f);
}

// Three components share one scene. The meter starts half filled, so a fill of 0 later shows that
// it was really written.
TEST(DisplayComponents, FollowLabelFocusAndAZeroTopSpeed) {
    TestHost t(TestHost::WithStartupHooks());  // the speed meter is in the update loop
    ASSERT_TRUE(t.Start(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
      {"name": "Thing", "transform": {"position": [0, 0, 0]}},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "FollowUI", "fields": {"target": "/Thing"}}]},
        {"name": "Meter", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"type": "Filled", "fillAmount": 0.5}},
          {"type": "RoboSpeedMeter", "fields": {"speedMeter": ".", "maxSpeed": 0}}]},
        {"name": "Focus", "active": false, "components": [{"type": "RectTransform"}, {"type": "GetFocusOnEnable"}]}]}]})"));
    t.Step(2);
    engine::Vector3 expected = engine::Camera::main()->WorldToScreenPoint({0, 0, 0});
    engine::Vector3 at = SceneObject::Find("Label")->transform()->position();
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
    // The label takes x and y from the projected point but not its depth.
    EXPECT_EQ(at.z, 0);
    // The camera stands at z = -10, so -20 puts the thing ten units behind it. A plain perspective
    // division would flip such a point back into view; the label has to go far off to the left
    // instead.
    SceneObject::Find("Thing")->transform()->SetPosition({0, 0, -20});  // behind the camera
    t.Step();
    EXPECT_LT(SceneObject::Find("Label")->transform()->position().x, -1000);  // not mirrored onto the screen
    // With a top speed of 0 the ratio has no meaning, and the meter shows empty.
    EXPECT_EQ(SceneObject::Find("Meter")->GetComponent<engine::Image>()->fillAmount, 0);
    SceneObject* focus = SceneObject::Find("Canvas")->transform()->Find("Focus")->owner();
    // The object was inactive in the scene, so this is its first enabling. The selection must
    // follow at once, without a step.
    focus->SetActive(true);
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), focus);
}

TEST(RoboSpeedMeter, FillsWithTheDeersSpeedOverTheTopSpeed) {
    TestHost t;
    ASSERT_TRUE(t.StartSceneFile("City"));
    t.Step(2);
    auto* effect = engine::FindFirstObjectOfType<SpeedEffect>();
    ASSERT_NE(effect, nullptr);
    SceneObject* o = SceneObject::Create("Meter");
    auto* image = o->AddComponent<engine::Image>();
    auto* meter = o->AddComponent<RoboSpeedMeter>();
    meter->speedMeter = image;
    meter->maxSpeed = 10;
    // The length of (3, 0, 4) is 5, and 5 over a top speed of 10 fills half. UpdateMe is called
    // directly, so no frame can change the speed before it is read.
    effect->speed = {3, 0, 4};
    meter->UpdateMe();
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
}

TEST(VersionText, TheTitleShowsTheApplicationsVersion) {
    TestHost t;
    ASSERT_TRUE(t.StartSceneFile("Title"));
    t.Step(2);
    SceneObject* version = SceneObject::Find("Version");
    ASSERT_NE(version, nullptr);
    // The expected text is built from the running application's version, so a new version number
    // needs no change here. The prefix, with its spaces round the colon, has to match exactly.
    EXPECT_EQ(version->GetComponent<engine::Text>()->text, "version : " + engine::Application::version());
}


}  // namespace
