// The game-side reward flow (treasure popup, retry with equipment). Not in the game yet:
// Instance is always null and callers skip it.
#pragma once

class AdManager {
public:
    static AdManager* Instance() { return nullptr; }
    void ShowPopupCheck() {}
};
