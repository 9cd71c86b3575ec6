// The deer's neck controller. Not in the game yet; only the pause hook others call exists.
#pragma once

class HeadController {
public:
    void TimeScaleChange(bool /*isZero*/) {}  // nobody can reach one before the deer exists
};
