// One-step presses for menus and mini-games that move a selection: an arrow key, the pad's
// direction button or a stick push past half way (the latter only on builds that are not phones).
#pragma once

#include "input/InputUtility.h"

class OneAxisInputControlExt {
public:
    // True on the refresh in which the control's value crosses `value` upwards. Always false
    // on phone builds, so analog sticks never step a selection there.
    static bool IsDown(const InputControl& control, float value);
    static bool IsDown(const InputControl& control, float value, bool isNotPhone);
};

class StickInputManager {
public:
    static bool IsPressed_LeftStick_Left();
    static bool IsPressed_LeftStick_Right();
    static bool IsPressed_LeftStick_Up();
    static bool IsPressed_LeftStick_Down();
};
