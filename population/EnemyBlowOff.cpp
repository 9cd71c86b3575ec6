/*
 * Start takes the controller from the hit box on the same object; a trigger contact with a car
 * then goes through blowOff, which limits the rate and calls Tumble.
 */
#include "population/EnemyBlowOff.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "population/EnemyController.h"
#include "population/EnemyHitBox.h"
#include "world/CarPath.h"

void EnemyBlowOff::Describe(engine::Schema<EnemyBlowOff>& s) {
    UpdateFromEx::Describe(s);
    s.Field("invincibleTime", &EnemyBlowOff::invincibleTime);
    s.Field("enemyController", &EnemyBlowOff::enemyController);
}

void EnemyBlowOff::Start() {
    if (EnemyHitBox* box = GetComponent<EnemyHitBox>()) enemyController = box->EnemyControllerScript();
}

void EnemyBlowOff::OnTriggerEnter(engine::Collider& other) {
    if (!other.owner()->GetComponent<CarPath>()) return;
    blowOff(other.ClosestPoint(transform()->position()));
}

void EnemyBlowOff::blowOff(engine::Vector3 hitPos) {
    const float now = static_cast<float>(engine::Time::time());
    // With invincibleTime 1, a hit at 5.0 s counts, one at 5.4 s is dropped and one at 6.0 s
    // counts again.
    if (now - lastBlowOffTime < invincibleTime) return;
    lastBlowOffTime = now;
    if (enemyController) enemyController->Tumble(transform()->position() - hitPos);
}
