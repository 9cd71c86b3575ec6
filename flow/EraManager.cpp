#include "flow/EraManager.h"

void EraManager::Describe(engine::Schema<EraManager>& s) { s.Field("_CurrentEra", &EraManager::_CurrentEra); }

EraType EraManager::CurrentEra() {
    EraManager* m = Instance();
    return m ? m->_CurrentEra : EraType::Normal;
}

void EraManager::SetCurrentEra(EraType era) {
    if (EraManager* m = Instance()) m->_CurrentEra = era;
}

bool EraManager::IsTravering() {
    EraManager* m = Instance();
    return m && m->_IsTravering;
}
