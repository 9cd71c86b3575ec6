#include "flow/ThrillManager.h"

DisasterLevel ThrillManager::CurrentLevel() {
    ThrillManager* m = Instance();
    return m ? m->CurrentDisasterLV : DisasterLevel::E;
}

void ThrillManager::AddThrill(float) {}
