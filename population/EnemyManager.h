// The wave manager. Only the running enemy count so far: the waves and the police count come
// with the enemies. Not yet authored in any scene, so callers see it as missing.
#pragma once

#include "engine/core/Transform.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

class EnemyManager : public SingletonSerializedComponent<EnemyManager> {
public:
    int EnemyCount = 0;  // enemies sent and summoned, minus police deaths

    // An enemy died (the police count comes with the waves: nothing yet).
    void DiePoliceCheck(EnemyType) {}
    // A dead body to keep under "DiedBodies" (comes with the waves: nothing yet).
    void EnemyDied(engine::Transform*) {}
};
