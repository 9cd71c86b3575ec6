#include "population/EnemyHitBox.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "population/EnemyController.h"

void EnemyController::Describe(engine::Schema<EnemyController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("HP", &EnemyController::HP);
    s.Field("Grabbed", &EnemyController::Grabbed);
}

void EnemyController::Die(bool /*addThrill*/) {
    if (dead_) return;
    dead_ = true;
    HP = 0;
}

void EnemyHitBox::Describe(engine::Schema<EnemyHitBox>& s) {
    UpdateFromEx::Describe(s);
    s.Field("enemyController", &EnemyHitBox::enemyController);
    s.Field("Durability", &EnemyHitBox::Durability);
}

void EnemyHitBox::Awake() {
    UpdateOrder(4);
}  // no per-frame work

EnemyController* EnemyHitBox::EnemyControllerScript() {
    if (!enemyController && owner()) enemyController = owner()->GetComponentInParent<EnemyController>();
    return enemyController.Get();
}

bool EnemyHitBox::GetDamage(float, float, bool) {
    return false;
}
