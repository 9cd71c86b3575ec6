#include "population/BossHPManager.h"

// Nothing to hide until the bar exists.
void BossHPManager::HideHealthBar() {}

// Nothing to show until the bar exists.
void BossHPManager::DisplayHealthBar(int, EnemyType) {}
