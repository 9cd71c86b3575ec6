/*
 * Merges gamepad, mouse, submitted values and keyboard into one set of named controls and sticks.
 * Values submitted through FeedDevice pile up until the first read of a frame goes through
 * ActiveDevice, which refreshes the shared device once and uses them up. Refresh picks the pad,
 * gathers raw values, clamps the sticks and shifts the old values into last_. The button queries
 * ask the engine's own bindings first and then the matching control, while the keyboard stands in
 * for the left stick only when that is at rest.
 */
#include "input/InputUtility.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;
using engine::Vector2;

namespace {

constexpr size_t Index(PadControl c) { return static_cast<size_t>(c); }

// Digital controls and the pad button behind each.
struct ButtonLink {
    PadControl control;
    GamepadButton button;
};
constexpr ButtonLink kButtons[] = {
    {PadControl::Command, GamepadButton::Start},        {PadControl::Action1, GamepadButton::A},
    {PadControl::Action2, GamepadButton::B},            {PadControl::Action3, GamepadButton::X},
    {PadControl::Action4, GamepadButton::Y},            {PadControl::LeftBumper, GamepadButton::LeftShoulder},
    {PadControl::RightBumper, GamepadButton::RightShoulder}, {PadControl::DPadUp, GamepadButton::DpadUp},
    {PadControl::DPadDown, GamepadButton::DpadDown},    {PadControl::DPadLeft, GamepadButton::DpadLeft},
    {PadControl::DPadRight, GamepadButton::DpadRight},
};

// Limits a stick to length 1 and keeps its direction: (3, 4) has length 5 and becomes (0.6, 0.8).
// Shorter vectors pass unchanged, so zero is never divided by.
Vector2 ClampLength(Vector2 v) {
    float m = v.Magnitude();
    return m > 1.0f ? v * (1.0f / m) : v;
}

// The device state belongs to the host that is running; a new host (its frame count starts
// again) starts from a clean device.
struct DeviceState {
    InputDevice device;
    uint64_t frame = 0;
    bool refreshed = false;
};
DeviceState& State() {
    static DeviceState s;
    return s;
}

// The keyboard's share of a stick axis: the keys that the axis's key entries in input.json
// bind, full strength at once (the stick does not ease); opposite keys cancel.
float KeyAxis(std::string_view name) {
    float best = 0;
    for (const engine::InputAxis& a : Input::axes()) {
        if (a.name != name || a.type != engine::InputAxis::Type::Key) continue;
        float v = 0;
        if (Input::GetKey(a.positive) || Input::GetKey(a.altPositive)) v += 1;
        if (Input::GetKey(a.negative) || Input::GetKey(a.altNegative)) v -= 1;
        if (a.invert) v = -v;
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

}  // namespace

// Switching off the device makes all its controls unusable; a control without a device depends on
// its own flag alone.
bool InputControl::usable() const { return enabled && (!device_ || device_->enabled); }

InputDevice::InputDevice() {
    // Each control points back at this device for its usable test, so the device has to stay at
    // the address where it was built.
    for (auto& c : controls_) c.device_ = this;
}

// Keeps the largest value submitted since the last refresh: 0.3 and then 0.8 leaves 0.8, so
// several sources can feed one control. Count is the number of controls, not an index, and is
// refused.
void InputDevice::SubmitValue(PadControl c, float value) {
    if (c == PadControl::Count) return;
    float& s = submitted_[Index(c)];
    s = std::max(s, value);
}

// Stick submissions add up, so opposite ones cancel; the sum may exceed length 1 until Refresh
// clamps it.
void InputDevice::SubmitLeftStick(Vector2 v) { submittedLeft_ = submittedLeft_ + v; }
void InputDevice::SubmitRightStick(Vector2 v) { submittedRight_ = submittedRight_ + v; }

void InputDevice::StopVibration() {
    if (pad_ >= 0) Input::SetPadRumble(pad_, 0, 0, 0);
}

// A pad counts as used on a new button press or an axis beyond half way, so slight stick drift
// does not take over. If several are used at once, the lowest index wins.
void InputDevice::ChooseActivePad() {
    // The pad touched last is the one the player holds.
    for (int p = 0; p < Input::kMaxPads; ++p) {
        if (!Input::IsPadConnected(p)) continue;
        bool used = false;
        for (int b = 0; b < static_cast<int>(GamepadButton::Count) && !used; ++b)
            used = Input::GetPadButtonDown(p, static_cast<GamepadButton>(b));
        for (int a = 0; a < static_cast<int>(GamepadAxis::Count) && !used; ++a)
            used = std::fabs(Input::GetPadAxis(p, static_cast<GamepadAxis>(a))) > 0.5f;
        if (used) {
            pad_ = p;
            return;
        }
    }
    // With no pad in use the current one is kept while connected; otherwise the first connected
    // pad is taken, or -1 if there is none.
    if (pad_ >= 0 && Input::IsPadConnected(pad_)) return;
    pad_ = -1;
    for (int p = 0; p < Input::kMaxPads && pad_ < 0; ++p)
        if (Input::IsPadConnected(p)) pad_ = p;
}

void InputDevice::Refresh() {
    ChooseActivePad();
    const bool pad = pad_ >= 0;
    // Starts at zero, so without a pad the buttons and triggers carry only what was submitted.
    std::array<float, static_cast<size_t>(PadControl::Count)> raw{};
    for (const ButtonLink& l : kButtons) {
        InputControl& c = controls_[Index(l.control)];
        c.tapDown_ = pad && Input::GetPadButtonDown(pad_, l.button);
        c.tapUp_ = pad && Input::GetPadButtonUp(pad_, l.button);
        raw[Index(l.control)] = pad && Input::GetPadButton(pad_, l.button) ? 1.0f : 0.0f;
    }
    Vector2 left, right;
    if (pad) {
        raw[Index(PadControl::LeftTrigger)] = Input::GetPadAxis(pad_, GamepadAxis::LeftTrigger);
        raw[Index(PadControl::RightTrigger)] = Input::GetPadAxis(pad_, GamepadAxis::RightTrigger);
        left = {Input::GetPadAxis(pad_, GamepadAxis::LeftX), Input::GetPadAxis(pad_, GamepadAxis::LeftY)};
        right = {Input::GetPadAxis(pad_, GamepadAxis::RightX), Input::GetPadAxis(pad_, GamepadAxis::RightY)};
    }
    // The mouse is the right stick of the keyboard-and-mouse player.
    if (Input::HasAxis("Mouse X")) right.x += Input::GetAxis("Mouse X");
    if (Input::HasAxis("Mouse Y")) right.y += Input::GetAxis("Mouse Y");
    // Clamped after all sources are added, so stick, mouse and submissions together never exceed
    // length 1.
    left_ = ClampLength(left + submittedLeft_);
    right_ = ClampLength(right + submittedRight_);
    // Splits the signed left stick into four one-way controls: (-0.6, 0.2) gives Left 0.6, Up 0.2,
    // and 0 for Right and Down.
    raw[Index(PadControl::LeftStickLeft)] = std::max(0.0f, -left_.x);
    raw[Index(PadControl::LeftStickRight)] = std::max(0.0f, left_.x);
    raw[Index(PadControl::LeftStickUp)] = std::max(0.0f, left_.y);
    raw[Index(PadControl::LeftStickDown)] = std::max(0.0f, -left_.y);
    for (size_t i = 0; i < controls_.size(); ++i) {
        InputControl& c = controls_[i];
        // The old value must move to last_ before it is overwritten, or a change between two
        // refreshes would be lost.
        c.last_ = c.value_;
        c.value_ = std::max(raw[i], submitted_[i]);
    }
    // Submissions count for one refresh only; a source that is still held has to submit again for
    // the next.
    submitted_.fill(0);
    submittedLeft_ = submittedRight_ = {};
}

// Drops values, submissions and the chosen pad but leaves the enabled flags as they are.
void InputDevice::Clear() {
    for (auto& c : controls_) {
        c.value_ = c.last_ = 0;
        c.tapDown_ = c.tapUp_ = false;
    }
    submitted_.fill(0);
    submittedLeft_ = submittedRight_ = left_ = right_ = {};
    pad_ = -1;
}

InputDevice& InputUtility::ActiveDevice() {
    DeviceState& s = State();
    uint64_t frame = engine::Time::frameCount();
    // A frame count that went backwards, say from 500 to 2, means another host is running, so old
    // values are cleared before the refresh.
    if (s.refreshed && frame < s.frame) s.device.Clear();
    // Only the first call in a frame refreshes. A second refresh would copy the current values
    // into last_ and lose this frame's changes.
    if (!s.refreshed || frame != s.frame) {
        s.device.Refresh();
        s.frame = frame;
        s.refreshed = true;
    }
    return s.device;
}

// Does not refresh, so values can be submitted before the frame's first read takes them in; later
// ones wait for the next refresh.
InputDevice& InputUtility::FeedDevice() { return State().device; }

void InputUtility::Forget() {
    DeviceState& s = State();
    s.device.Clear();
    // Forces a refresh at the next read, even if the new frame number happens to equal the stored
    // one.
    s.refreshed = false;
}

Vector2 InputUtility::LeftStick() {
    Vector2 v = ActiveDevice().LeftStick();
    // Compares squared length, so 1e-10 stands for a length of 0.00001. Above it the keys are
    // ignored, not added.
    if (v.x * v.x + v.y * v.y >= 1e-10f) return v;
    return {KeyAxis("Horizontal"), KeyAxis("Vertical")};
}

Vector2 InputUtility::RightStick() {
    Vector2 v = ActiveDevice().RightStick();
    // Callers get the vertical axis turned round: (0.5, 0.25) comes out as (0.5, -0.25).
    return {v.x, -v.y};
}

// Gives null for a name without a control, which the button queries test for. The pointer stays
// valid between frames, but the values behind it change with each refresh.
InputControl* InputUtility::InputControlByName(std::string_view name) {
    PadControl c = PadControl::Count;
    if (name == "Menu") c = PadControl::Command;
    else if (name == "Jump") c = PadControl::Action1;
    else if (name == "Human") c = PadControl::LeftTrigger;
    else if (name == "Mount") c = PadControl::Action4;
    else if (name == "Attack") c = PadControl::RightTrigger;
    else if (name == "Neck") c = PadControl::LeftBumper;
    return c == PadControl::Count ? nullptr : &ActiveDevice().Control(c);
}

bool InputUtility::GetButtonDown(std::string_view name) {
    if (Input::GetButtonDown(name)) return true;
    InputControl* c = InputControlByName(name);
    return c && c->WasPressed();
}

bool InputUtility::GetButton(std::string_view name) {
    if (Input::GetButton(name)) return true;
    InputControl* c = InputControlByName(name);
    return c && c->IsPressed();
}

bool InputUtility::GetButtonUp(std::string_view name) {
    if (Input::GetButtonUp(name)) return true;
    InputControl* c = InputControlByName(name);
    return c && c->WasReleased();
}

// The pointer flag limits only mouse clicks and new touches; the Jump button confirms wherever the
// pointer is.
bool InputUtility::GetButtonDown_OK(bool isPointerIn) {
    if (GetButtonDown("Jump")) return true;
    if (!isPointerIn) return false;
    if (Input::GetMouseButtonDown(0)) return true;
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
    return false;
}

bool InputUtility::GetKeyDown(KeyCode key) {
    if (Input::GetKeyDown(key)) return true;
    InputDevice& d = ActiveDevice();
    // Arrow keys fall back to the directional pad and return at once; other keys have no pad
    // counterpart, so they reach the print and give false.
    switch (key) {
        case KeyCode::UpArrow: return d.Control(PadControl::DPadUp).WasPressed();
        case KeyCode::DownArrow: return d.Control(PadControl::DPadDown).WasPressed();
        case KeyCode::RightArrow: return d.Control(PadControl::DPadRight).WasPressed();
        case KeyCode::LeftArrow: return d.Control(PadControl::DPadLeft).WasPressed();
        default: break;
    }
    engine::Log::Print("false !!");
    return false;
}
