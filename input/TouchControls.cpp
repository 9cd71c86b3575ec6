/*
 * Makes on-screen controls act as pad input and lets the game switch them on and off. A switch
 * changes the flag that decides on new presses, the sprite and the text labels together, and Start
 * applies the same visible state once from the authored flag. ConnectTouchControls installs two
 * callbacks that turn the touch layer's target names into submissions on InputUtility's device, so
 * it has to run before touches can reach the game.
 */
#include "input/TouchControls.h"

#include <array>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace {
// A hidden control's label goes with its sprite.
// Walks the tree in place (inactive objects too): controls switch every frame, and this
// must not allocate.
void ShowLabelsUnder(const engine::SceneObject* o, bool shown) {
    // Only the Text components are switched, not their objects, so the active state of each child
    // stays as it was.
    for (const auto& c : o->components())
        if (auto* label = dynamic_cast<engine::Text*>(c.get())) label->SetEnabled(shown);
    for (const auto& child : o->children()) ShowLabelsUnder(child.get(), shown);
}
void ShowLabels(engine::Component* control, bool shown) {
    ShowLabelsUnder(control->owner(), shown);
}
}  // namespace

void TouchButtonControl::Describe(engine::Schema<TouchButtonControl>& s) {
    s.Inherit<engine::TouchButton>();
    s.Field("IsEnabled", &TouchButtonControl::IsEnabled);
}

void TouchButtonControl::Start() {
    // The schema binds IsEnabled straight to the member, so an authored false has not gone through
    // SetAcitive and must be applied here.
    SetShown(IsEnabled);
    ShowLabels(this, IsEnabled);
}

// A touch that began before the switch keeps driving the button until it ends.
void TouchButtonControl::SetAcitive(bool isEnabled) {
    IsEnabled = isEnabled;
    SetShown(isEnabled);
    ShowLabels(this, isEnabled);
}

void TouchToggleControl::Describe(engine::Schema<TouchToggleControl>& s) {
    s.Inherit<engine::TouchToggle>();
    s.Field("IsEnabled", &TouchToggleControl::IsEnabled);
}

void TouchToggleControl::Start() {
    SetShown(IsEnabled);
    ShowLabels(this, IsEnabled);
}

void TouchToggleControl::SetAcitive(bool isEnabled) {
    IsEnabled = isEnabled;
    SetShown(isEnabled);
    ShowLabels(this, isEnabled);
    // A toggle is also released when disabled, unlike the button above, which keeps a running
    // touch.
    if (!isEnabled) Finish();
}

void TouchToggleControl::Finish() {
    Release();
}

namespace {
// Holds one row for each PadControl before Count. The size is written out, so a row removed
// without lowering it leaves an empty name that maps to Command, the enum's zero value.
constexpr std::array<std::pair<std::string_view, PadControl>, 17> kTargets{{
    {"Command", PadControl::Command},
    {"Action1", PadControl::Action1},
    {"Action2", PadControl::Action2},
    {"Action3", PadControl::Action3},
    {"Action4", PadControl::Action4},
    {"LeftBumper", PadControl::LeftBumper},
    {"RightBumper", PadControl::RightBumper},
    {"LeftTrigger", PadControl::LeftTrigger},
    {"RightTrigger", PadControl::RightTrigger},
    {"DPadUp", PadControl::DPadUp},
    {"DPadDown", PadControl::DPadDown},
    {"DPadLeft", PadControl::DPadLeft},
    {"DPadRight", PadControl::DPadRight},
    {"LeftStickLeft", PadControl::LeftStickLeft},
    {"LeftStickRight", PadControl::LeftStickRight},
    {"LeftStickUp", PadControl::LeftStickUp},
    {"LeftStickDown", PadControl::LeftStickDown},
}};
}  // namespace

// The match is exact and case-sensitive, and the result is empty when no row fits.
std::optional<PadControl> PadControlFromTouchTarget(std::string_view target) {
    for (const auto& [name, control] : kTargets)
        if (name == target) return control;
    return std::nullopt;
}

void ConnectTouchControls() {
    engine::TouchSink sink;
    sink.value = [](const std::string& target, float value) {
        if (auto c = PadControlFromTouchTarget(target)) {
            // FeedDevice is used because ActiveDevice would run the frame's refresh first, and the
            // touch value would miss it.
            InputUtility::FeedDevice().SubmitValue(*c, value);
            return;
        }
        // Authored data: say so once per name; the control feeds nothing.
        static std::set<std::string> reported;
        if (reported.insert(target).second)
            engine::Log::Error("touch control target \"" + target + "\" names no pad control");
    };
    // Any target other than "RightStick" feeds the left stick; names are not checked here as they
    // are for values.
    sink.stick = [](const std::string& target, engine::Vector2 v) {
        if (target == "RightStick")
            InputUtility::FeedDevice().SubmitRightStick(v);
        else
            InputUtility::FeedDevice().SubmitLeftStick(v);
    };
    engine::TouchControl::SetSink(std::move(sink));
}
