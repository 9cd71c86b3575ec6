// The boss health bar. Only the call made so far; the bar comes with the bosses. Not yet
// authored in any scene, so the call does nothing.
#pragma once

#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

class BossHPManager : public SingletonSerializedComponent<BossHPManager> {
public:
    static void HideHealthBar();
    static void DisplayHealthBar(int hp, EnemyType enemyType);
};
