/*
 * Turns an arrow key or a left-stick push into a single selection step. Each direction query pairs
 * one key with one half of the stick and asks the keys first, so the stick counts only when
 * neither key check fires. The edge comes from the control's last and current values.
 */
#include "input/StickInputManager.h"

#include "engine/input/Input.h"
#include "framework/SaveKeyUtility.h"

using engine::KeyCode;

bool OneAxisInputControlExt::IsDown(const InputControl& control, float value) {
    return IsDown(control, value, SaveKeyUtility::IsNotPhone);
}

bool OneAxisInputControlExt::IsDown(const InputControl& control, float value, bool isNotPhone) {
    if (!isNotPhone) return false;
    // A push from 0.2 to 0.7 crosses 0.5 and counts; going on from 0.7 to 0.9 does not.
    return control.LastValue() <= value && control.Value() >= value;
}

namespace {
bool Step(KeyCode key, PadControl half) {
    if (engine::Input::GetKeyDown(key) || InputUtility::GetKeyDown(key)) return true;
    return OneAxisInputControlExt::IsDown(InputUtility::ActiveDevice().Control(half), 0.5f);
}
}  // namespace

bool StickInputManager::IsPressed_LeftStick_Left() { return Step(KeyCode::LeftArrow, PadControl::LeftStickLeft); }
bool StickInputManager::IsPressed_LeftStick_Right() { return Step(KeyCode::RightArrow, PadControl::LeftStickRight); }
bool StickInputManager::IsPressed_LeftStick_Up() { return Step(KeyCode::UpArrow, PadControl::LeftStickUp); }
bool StickInputManager::IsPressed_LeftStick_Down() { return Step(KeyCode::DownArrow, PadControl::LeftStickDown); }
