// The deer's hub. Not in the game yet: Instance is always null, so callers take their
// "no deer" road.
#pragma once

class HeadController;

class VorrelManager {
public:
    static VorrelManager* Instance() { return nullptr; }  // no deer yet
    HeadController* headController = nullptr;
};
