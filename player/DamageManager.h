// DamageManager: every hit between the deer and the rest of the world, one operation per
// direction. Deer attacks are rows of the attack table (by DAttackType); the router halves the
// row's damage (1,000,000 with the maximum-power switch) and hands it to a destructible object
// or an enemy hit box. Enemy attacks are EnemyAttack records and land on the deer's hit box.
// The target decides whether it takes a hit (its interval, invincibility, broken state); the
// effect, the blow-off and the camera shake follow only a hit it took.
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "framework/DataAssets.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

class DamageManager {
public:
    static constexpr float kMaxPowerDamage = 1000000;

    // A deer attack on collider `other`. Without a hit position the point of `other`'s bounds
    // nearest the deer is used. True when the target took the damage.
    static bool DamageFromDeer(engine::Collider* other, DAttackType dAttackType,
                               std::optional<engine::Vector3> hitPosition = std::nullopt);
    // The damage step on a transform.
    static bool DamageFromDeer(engine::Transform* target, float damage, float damageInterval,
                               bool activateRagdoll);
    // An enemy attack from world position `from` on `collider`. True when the deer took it.
    static bool DamageFromEnemy(engine::Collider* collider, const EnemyAttack& eAttack, engine::Vector3 from);

    // `dir` x `force` as an instant velocity change, (1, 1, 1) x `force` as an instant spin.
    static void BlowOff(engine::Rigidbody* rig, engine::Vector3 dir, float force);
    static void BlowOff(engine::Vector3 dir, float force);                      // on the deer's puppet pelvis
    static void BlowOff(engine::Transform* target, engine::Vector3 direction);  // FORCE_SMALL, own body
    static void VehicleActivateRigidbody(engine::Transform* target);

    // The attack table's row for `type`; null, with a log line, when the table has none.
    static const DeerAttack* AttackRow(DAttackType type);
};
