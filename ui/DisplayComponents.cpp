/*
 * Takes values from the scene or the application, such as a camera position, a speed, a slider or
 * a colour entry, and writes them to a label, image or transform. The components share no state
 * with one another. FollowUI and SliderValueToText find their label in Awake and go through that
 * handle afterwards, so Awake has to run before anything can show. Slider values pass through
 * Format and colour strings through ParseHtmlColor; both are static and depend on their argument
 * alone.
 */
#include "ui/DisplayComponents.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/TransformExtension.h"
#include "player/SpeedEffect.h"
#include "player/VorrelManager.h"

// ---- FollowUI ----

void FollowUI::Describe(engine::Schema<FollowUI>& s) {
    s.Field("target", &FollowUI::target);
}

void FollowUI::Awake() {
    label_ = owner()->GetComponent<engine::Text>();
}

// The handles and the main camera are looked up again each frame, since any of them may be
// missing. The label then keeps its last position.
void FollowUI::Update() {
    engine::Text* label = label_.Get();
    engine::SceneObject* followed = target.Get();
    engine::Camera* cam = engine::Camera::main();
    if (!label || !followed || !cam) return;
    engine::Vector3 p = cam->WorldToScreenPoint(followed->transform()->position());
    if (p.z <= 0) p = {-100000, -100000, 0};  // behind the camera it would show mirrored: off screen
    // Depth served only for the test above; the label itself is placed at z 0.
    label->transform()->SetPosition({p.x, p.y, 0});
}

// ---- RoboSpeedMeter ----

void RoboSpeedMeter::Describe(engine::Schema<RoboSpeedMeter>& s) {
    UpdateFromEx::Describe(s);
    s.Field("speedMeter", &RoboSpeedMeter::speedMeter);
    s.Field("maxSpeed", &RoboSpeedMeter::maxSpeed);
}

// The hub holds no handle on the speed effect, which sits on the deer's camera rig: the
// scene's one measures the deer.
engine::Vector3 RoboSpeedMeter::DeerSpeed() {
    // Returns before looked_ is set, so the single search is not used up while there is no manager
    // yet.
    if (!VorrelManager::Instance()) return {};
    if (!looked_) {
        looked_ = true;
        speedEffect_ = engine::FindFirstObjectOfType<SpeedEffect>();
    }
    SpeedEffect* effect = speedEffect_.Get();
    return effect ? effect->DeerSpeed() : engine::Vector3{};
}

// The direction is dropped and only the length counts: a speed of 5 with maxSpeed 20 fills 0.25 of
// the meter.
void RoboSpeedMeter::UpdateMe() {
    engine::Image* meter = speedMeter.Get();
    if (!meter) return;
    // A zero top speed would fill the meter with a non-number.
    meter->fillAmount = maxSpeed > 0 ? DeerSpeed().Magnitude() / maxSpeed : 0;
}

// ---- RoboTargetRotate ----

void RoboTargetRotate::LateUpdateMe() {
    // A camera Y angle of 30 gives -60 here. Without a main camera the rotation is left alone.
    if (engine::Camera* cam = engine::Camera::main())
        TransformExtension::SetEulerAngleY(*transform(), cam->transform()->eulerAngles().y - 90);
}

// ---- SliderValueToText ----

void SliderValueToText::Awake() {
    label_ = owner()->GetComponent<engine::Text>();
}

void SliderValueToText::SetText(const engine::Slider& slider) {
    SetText(slider.value);
}

void SliderValueToText::SetText(float value) {
    if (engine::Text* label = label_.Get()) label->SetText(Format(value));
}

std::string SliderValueToText::Format(float value) {
    // Only NaN differs from itself, which picks it out before the sign test. Non-finite values
    // must leave here, because the digit trimming below expects a plain decimal number.
    if (!std::isfinite(value)) return value != value ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    // A float times 100 is exact in double, so only a true half counts as a tie: 0.125 becomes
    // 12.5, then 12.
    const double hundredths = std::nearbyint(static_cast<double>(value) * 100.0);  // halves go to even
    // The largest float has 39 digits before the point, so sign, decimals and terminator still
    // fit.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", hundredths / 100.0);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The zeros go first and the point second, so trimming stops at the point and 100.00 becomes
    // 100, not 1.
    if (!s.empty() && s.back() == '.') s.pop_back();
    // Small negatives round to negative zero: -0.001 prints as -0.00 and is trimmed to -0.
    if (s == "-0") s = "0";
    return s;
}

// ---- VersionText ----

void VersionText::Start() {
    if (auto* label = owner()->GetComponent<engine::Text>())
        label->SetText("version : " + engine::Application::version());
}

// ---- ImageColorChanger ----

void ImageColorChanger::Describe(engine::Schema<ImageColorChanger>& s) {
    s.Field("colorType", &ImageColorChanger::colorType);
    s.Field("ColorDictionary", &ImageColorChanger::ColorDictionary);
}

std::optional<engine::Color> ImageColorChanger::ParseHtmlColor(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    std::string_view hex = text.substr(1);
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // The cast matters because a negative char is not a valid argument for isxdigit. Passing this
    // loop is also what lets digit below treat any non-decimal character as a letter from a to f.
    for (char ch : hex)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    auto digit = [](char ch) {
        return std::isdigit(static_cast<unsigned char>(ch))
                   ? ch - '0'
                   : std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10;
    };
    const bool shortForm = hex.size() <= 4;
    const size_t channels = shortForm ? hex.size() : hex.size() / 2;
    // Starting from ones leaves alpha opaque when the text gives only three channels.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < channels; ++i) {
        // A short digit is doubled, which equals times 17: D is 13 and gives 221, the same as DD.
        // In the long form DF is 13 * 16 + 15 = 223.
        int v = shortForm ? digit(hex[i]) * 17 : digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]);
        c[i] = static_cast<float>(v) / 255.0f;
    }
    return engine::Color{c[0], c[1], c[2], c[3]};
}

// Every image on the object takes the colour, the rounded ones included.
void ImageColorChanger::OnChangedColor() {
    engine::Log::Print("OnChangedColor", this);
    auto entry = ColorDictionary.find(colorType);
    std::optional<engine::Color> color =
        entry == ColorDictionary.end() ? std::nullopt : ParseHtmlColor(entry->second);
    // Empty both when colorType has no entry and when its text does not parse; the images then
    // keep their present colour.
    if (!color) {
        engine::Log::Print("できなかった", this);
        return;
    }
    engine::Log::Print("できた", this);
    std::vector<engine::Image*> images;
    owner()->GetComponents(images);
    for (engine::Image* image : images) image->color = *color;
}

// ---- GetFocusOnEnable ----

void GetFocusOnEnable::OnEnable() {
    // Done on each enable rather than once in Start, so an object shown again takes the selection
    // again.
    engine::EventSystem::SetSelectedGameObject(owner());
}

// ---- StateGoForward ----

void StateGoForward::Describe(engine::Schema<StateGoForward>& s) {
    s.Field("forward", &StateGoForward::forward);
    s.Field("duration", &StateGoForward::duration);
}
