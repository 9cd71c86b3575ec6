// The on-screen buttons' manager. Not in the game yet: Instance is always null and callers
// skip it.
#pragma once

class TouchButtonManager {
public:
    static TouchButtonManager* Instance() { return nullptr; }  // no touch buttons yet
    void AllButtonSetActive(bool /*isEnabled*/) {}
    void ButtonSetActive_Neck(bool /*isEnabled*/) {}
    void ButtonSetActive_Neck_Bread(bool /*isEnabled*/) {}
    void FinishDash() {}
    void FinishAttack() {}
};
