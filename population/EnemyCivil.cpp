/*
 * Resolves the controller on first request and keeps it for later ones.
 */
#include "population/EnemyCivil.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "population/EnemyController.h"

void EnemyCivil::Describe(engine::Schema<EnemyCivil>& s) {
    UpdateFromEx::Describe(s);
    s.Field("_EnemyController", &EnemyCivil::_EnemyController);
}

void EnemyCivil::Awake() {
    UpdateOrder(4);
}

void EnemyCivil::Start() {
    owner()->SetLayer(1);
}

EnemyController* EnemyCivil::EnemyControllerScript() {
    // looked_ is set even when the search fails, so the parents are not searched again on each
    // call.
    if (!_EnemyController && !looked_) {
        looked_ = true;
        _EnemyController = owner()->GetComponentInParent<EnemyController>(true);
    }
    return _EnemyController.Get();
}
