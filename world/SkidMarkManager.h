// The driving kit's skid marks. Not in the game yet: Instance is always null and callers skip it.
#pragma once

class SkidMarkManager {
public:
    static SkidMarkManager* Instance() { return nullptr; }  // no drivable cars yet
    void Reset() {}
};
