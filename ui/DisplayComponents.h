// Small display components of the HUD and menus; each does only what its line says.
//
//   FollowUI            its text label stands at the main camera's screen point of `target`
//   RoboSpeedMeter      a fill image shows the deer's speed over `maxSpeed`
//   RoboTargetRotate    turns with the main camera (its Y angle is the camera's minus 90)
//   SliderValueToText   writes a slider's value, rounded to two decimals, into its label
//   VersionText         writes "version : " and the application's version into its label
//   ImageColorChanger   paints its images in one of three named colours
//   GetFocusOnEnable    becomes the selected object of the interface when enabled
//   StateGoForward      an animator state behaviour that only carries two values
//   ZoneUIAnimation, UIPointerAnimation, TransformLocker: empty, kept for the scenes that carry them
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine
class SpeedEffect;

class FollowUI : public engine::Component {
public:
    static void Describe(engine::Schema<FollowUI>& s);
    engine::Ref<engine::SceneObject> target;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Text> label_;
};

class RoboSpeedMeter : public UpdateFromEx {
public:
    static void Describe(engine::Schema<RoboSpeedMeter>& s);
    engine::Ref<engine::Image> speedMeter;  // a filled image
    float maxSpeed = 1;

    void UpdateMe() override;
    // The deer's velocity as its speed effect measures it; zero without a deer or the effect.
    engine::Vector3 DeerSpeed();

private:
    engine::Ref<SpeedEffect> speedEffect_;
    bool looked_ = false;  // searched once: the effect lives as long as the scene
};

class RoboTargetRotate : public UpdateFromEx {
public:
    static void Describe(engine::Schema<RoboTargetRotate>& s) { UpdateFromEx::Describe(s); }
    void LateUpdateMe() override;
};

class SliderValueToText : public engine::Component {
public:
    static void Describe(engine::Schema<SliderValueToText>&) {}
    void Awake() override;
    void SetText(const engine::Slider& slider);
    // The form authored events call, with the slider's value as the argument.
    void SetText(float value);  // authored
    // 0.125 -> "0.12", 0.5 -> "0.5", 3 -> "3": two decimals at most, halves to even.
    static std::string Format(float value);

private:
    engine::Ref<engine::Text> label_;
};

class VersionText : public engine::Component {
public:
    static void Describe(engine::Schema<VersionText>&) {}
    void Start() override;
};

class ImageColorChanger : public engine::Component {
public:
    enum class ColorType : int { Red = 0, Green = 1, Blue = 2 };

    static void Describe(engine::Schema<ImageColorChanger>& s);
    ColorType colorType = ColorType::Red;
    std::map<ColorType, std::string> ColorDictionary{
        {ColorType::Red, "#DF524C"}, {ColorType::Green, "#92C751"}, {ColorType::Blue, "#5599EA"}};

    void OnChangedColor();  // authored
    // "#RGB", "#RRGGBB", "#RGBA" or "#RRGGBBAA"; nothing for any other text.
    static std::optional<engine::Color> ParseHtmlColor(std::string_view text);
};

template <>
struct engine::EnumNames<ImageColorChanger::ColorType> {
    using E = ImageColorChanger::ColorType;
    static constexpr std::string_view typeName = "ImageColorChanger.ColorType";
    static constexpr std::array<std::pair<std::string_view, E>, 3> entries{
        {{"Red", E::Red}, {"Green", E::Green}, {"Blue", E::Blue}}};
};

class GetFocusOnEnable : public engine::Component {
public:
    static void Describe(engine::Schema<GetFocusOnEnable>&) {}
    void OnEnable() override;
};

class StateGoForward : public engine::StateBehaviour {
public:
    static void Describe(engine::Schema<StateGoForward>& s);
    float forward = 1;
    float duration = 0.1f;
};

class ZoneUIAnimation : public engine::Component {
public:
    static void Describe(engine::Schema<ZoneUIAnimation>&) {}
};
class UIPointerAnimation : public engine::Component {
public:
    static void Describe(engine::Schema<UIPointerAnimation>&) {}
};
class TransformLocker : public engine::Component {
public:
    static void Describe(engine::Schema<TransformLocker>&) {}
};
