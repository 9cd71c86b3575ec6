// The wave manager. Only the running enemy count so far: the waves and the police count come
// with the enemies. Not yet authored in any scene, so callers see it as missing.
#pragma once

#include "framework/SingletonComponent.h"

class EnemyManager : public SingletonSerializedComponent<EnemyManager> {
public:
    int EnemyCount = 0;  // enemies sent and summoned, minus police deaths
};
