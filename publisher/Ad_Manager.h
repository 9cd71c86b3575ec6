// The game-side advert wrapper. Not in the game yet: Instance is always null and callers skip it.
#pragma once

class Ad_Manager {
public:
    static Ad_Manager* Instance() { return nullptr; }  // no adverts yet
    void Show_Interstitial() {}
    void Show_Rewarded() {}
    void ShowReward_Equip() {}
};
