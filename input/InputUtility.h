// The game's one place to read the player: named buttons and two sticks merged from the
// keyboard and mouse bindings of assets/input.json, the active pad and a few fixed keys.
//
// The pad side is one virtual device (`InputDevice`). It mirrors the real pad that was used
// last and adds whatever other sources submit for the frame: the on-screen touch controls
// feed it through SubmitValue/SubmitLeftStick/SubmitRightStick, so everything that reads
// InputUtility sees touches and pad presses alike. The device refreshes once per frame, on
// the first query of that frame; callers read it from their per-frame hooks.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

// The pad controls the game reads. The stick halves are one-axis controls (0..1) so a stick
// push can be treated like a button crossing a threshold.
enum class PadControl : int {
    Command,     // start
    Action1,     // bottom face button
    Action2,
    Action3,
    Action4,     // top face button
    LeftBumper,
    RightBumper,
    LeftTrigger,
    RightTrigger,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    LeftStickLeft,
    LeftStickRight,
    LeftStickUp,
    LeftStickDown,
    Count
};

// One analog or digital control of the virtual device: this frame's value and the value of
// the previous refresh (both 0 while the control or its device is disabled).
class InputControl {
public:
    static constexpr float kPressThreshold = 0.5f;

    float Value() const { return usable() ? value_ : 0.0f; }
    float LastValue() const { return usable() ? last_ : 0.0f; }
    bool IsPressed() const { return Value() >= kPressThreshold; }
    bool WasPressed() const { return usable() && (tapDown_ || (IsPressed() && !(last_ >= kPressThreshold))); }
    bool WasReleased() const { return usable() && (tapUp_ || (!IsPressed() && last_ >= kPressThreshold)); }

    bool enabled = true;

private:
    friend class InputDevice;
    bool usable() const;
    const class InputDevice* device_ = nullptr;
    float value_ = 0, last_ = 0;
    bool tapDown_ = false, tapUp_ = false;  // the real pad's press or release within the frame
};

class InputDevice {
public:
    InputDevice();

    InputControl& Control(PadControl c) { return controls_[static_cast<size_t>(c)]; }
    engine::Vector2 LeftStick() const { return enabled ? left_ : engine::Vector2{}; }
    engine::Vector2 RightStick() const { return enabled ? right_ : engine::Vector2{}; }
    int padIndex() const { return pad_; }  // the real pad mirrored, -1 without one

    // Feeds for other sources (the touch layer): values for this frame, merged with the real
    // pad's at the next refresh (the larger value wins; sticks add up and clamp to length 1).
    void SubmitValue(PadControl c, float value);
    void SubmitLeftStick(engine::Vector2 v);
    void SubmitRightStick(engine::Vector2 v);

    void StopVibration();  // both motors of the mirrored pad to 0

    // Takes this frame's state; InputUtility calls it once per frame.
    void Refresh();
    void Clear();  // forgets everything (a new host)

    bool enabled = true;

private:
    void ChooseActivePad();

    std::array<InputControl, static_cast<size_t>(PadControl::Count)> controls_{};
    std::array<float, static_cast<size_t>(PadControl::Count)> submitted_{};
    engine::Vector2 submittedLeft_, submittedRight_;
    engine::Vector2 left_, right_;
    int pad_ = -1;
};

class InputUtility {
public:
    static InputDevice& ActiveDevice();
    // The same device without the frame's refresh: for sources that submit before anything
    // reads the frame (the touch layer), whose values must reach this frame's refresh.
    static InputDevice& FeedDevice();

    // The device's left stick; while it rests, the keys that the "Horizontal" and "Vertical"
    // axes of input.json bind (each direction -1, 0 or 1).
    static engine::Vector2 LeftStick();
    static engine::Vector2 RightStick();

    static bool GetButtonDown(std::string_view buttonName);
    static bool GetButton(std::string_view buttonName);
    static bool GetButtonUp(std::string_view buttonName);
    static bool GetButtonDown_OK(bool isPointerIn);
    static bool GetKeyDown(engine::KeyCode key);

    // The pad control of a named button, or null ("Photo" and unknown names have none).
    static InputControl* InputControlByName(std::string_view buttonName);

    // Drops the device's state when a host shuts down, so the next run starts clean.
    static void Forget();
};
