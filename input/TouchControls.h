// The game's on-screen button and toggle: the touch layer's controls with an enable switch
// (a disabled control hides its sprite and ignores new touches) and, for the toggle, a forced
// release. The touch-button manager shows, hides and resets them per deer state. Targets are
// pad control names ("Action1", "RightTrigger", ...) or "LeftStick" / "RightStick"; the layer
// feeds them into InputUtility's device, so they read like pad presses.
#pragma once

#include <optional>
#include <string_view>

#include "engine/data/Schema.h"
#include "engine/ui/TouchControls.h"
#include "input/InputUtility.h"

class TouchButtonControl : public engine::TouchButton {
public:
    static void Describe(engine::Schema<TouchButtonControl>& s);
    bool IsEnabled = true;
    void SetAcitive(bool isEnabled);
    void Start() override;

protected:
    bool AcceptsPress() const override { return IsEnabled; }
};

class TouchToggleControl : public engine::TouchToggle {
public:
    static void Describe(engine::Schema<TouchToggleControl>& s);
    bool IsEnabled = true;
    void SetAcitive(bool isEnabled);
    void Finish();
    void Start() override;

protected:
    bool AcceptsPress() const override { return IsEnabled; }
};

// The pad control a touch target names; nothing for sticks and unknown names.
std::optional<PadControl> PadControlFromTouchTarget(std::string_view target);

// Connects the touch layer to InputUtility's device.
void ConnectTouchControls();
