// The thrill meter and the disaster level. Only the level so far: the meter, its bar and the
// level rises come with the progression code. Not yet authored in any scene, so callers see
// it as missing.
#pragma once

#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

class ThrillManager : public SingletonComponent<ThrillManager> {
public:
    // The current level; E (the calm start) when the scene has no thrill manager.
    static DisasterLevel CurrentLevel();
    // Fills the meter; nothing while the meter is still to come (manager missing).
    static void AddThrill(float thrill);

    DisasterLevel CurrentDisasterLV = DisasterLevel::E;
};
