// Marks a civilian-kind enemy for the deer's civilian sensor, which reaches the enemy's
// controller through it. The marker's object moves to layer 1 when it starts.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class EnemyController;

class EnemyCivil : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EnemyCivil>& s);

    engine::Ref<EnemyController> _EnemyController;
    EnemyController* EnemyControllerScript();  // in the parents, looked up once

    void Awake() override;
    void Start() override;

private:
    bool looked_ = false;
};
