// The deer's input router. It is not in the game yet: there is never a router, so the static
// calls made from elsewhere do nothing.
#pragma once

class DInputManager {
public:
    static DInputManager* Instance() { return nullptr; }  // no router yet
    // Ignores the deer's input for a moment around a pause change; nothing without a router.
    static void InputStopMoment() {}
};
