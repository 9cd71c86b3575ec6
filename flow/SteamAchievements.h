// The achievements service. The store's achievements are not part of this build: every call
// is answered as "service missing" and does nothing.
#pragma once

#include "framework/Enums.h"

class SteamAchievements {
public:
    static void Unlock(ACHVType) {}
    static void CountSheep() {}
};
