#include "population/BossHPManager.h"

// Nothing to hide until the bar exists.
void BossHPManager::HideHealthBar() {}
