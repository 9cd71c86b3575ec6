/*
 * Takes a hit from contact to its consequences in static functions that keep no state between
 * calls. For a deer attack the collider form finds the table row and the hit point, then the
 * transform form picks the receiver and scales the damage; the pushes and effects run only if that
 * step returns true. An enemy attack takes the shorter path through the deer's DHitbox. The hub
 * supplies the two cheat switches, and without a hub both count as off.
 */
#include "player/DamageManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "framework/DataAssetManager.h"
#include "player/CameraShake.h"
#include "player/DHitbox.h"
#include "player/VorrelManager.h"
#include "population/EnemyController.h"
#include "population/EnemyHitBox.h"
#include "world/EffectManager.h"
#include "world/ObjectHasHealthBar.h"
#include "world/VehicleChanger.h"

using engine::Vector3;

namespace {
void PlayEffect(EffectType type, Vector3 point) {
    if (EffectManager* fx = EffectManager::Instance()) fx->EffectPlay(type, point);
}

void ShakePlayerCamera() {
    VorrelManager* hub = VorrelManager::Instance();
    engine::Camera* cam = hub ? hub->VorrelCamera.Get() : nullptr;
    if (CameraShake* shake = cam ? cam->owner()->GetComponent<CameraShake>() : nullptr) shake->Shake();
}
}  // namespace

// The enum's number is the row index, so the table must keep the order of DAttackType. With three
// rows, 0 to 2 find a row, while -1, 3 or a missing table log an error and give null.
const DeerAttack* DamageManager::AttackRow(DAttackType type) {
    const DeerAttackDataScriptable* table = DataAssetManager::DeerAttackData();
    const int i = static_cast<int>(type);
    if (!table || i < 0 || i >= static_cast<int>(table->AttackList.size())) {
        engine::Log::Error("DamageManager: attack type " + std::to_string(i) +
                           " has no row in the attack table");
        return nullptr;
    }
    return &table->AttackList[static_cast<size_t>(i)];
}

bool DamageManager::DamageFromDeer(engine::Collider* other, DAttackType dAttackType,
                                   std::optional<Vector3> hitPosition) {
    // A receiver is reached here only through a solid collider; triggers are turned away before
    // the table is read.
    if (!other || other->isTrigger()) return false;
    const DeerAttack* row = AttackRow(dAttackType);
    if (!row) return false;
    const Vector3 p = VorrelManager::DPosition();
    // With the deer at x = 0 and bounds from x = 2 to 4, the fallback hit is at x = 2 and the push
    // below is 2 along x.
    const Vector3 hit = hitPosition ? *hitPosition : other->bounds().ClosestPoint(p);
    engine::Transform* target = other->transform();
    if (!DamageFromDeer(target, static_cast<float>(row->Damage), row->DamageInterval, row->activateRagdoll))
        return false;
    if (row->activateRagdoll) {
        // BlowOff looks the rigidbody up afresh, so whatever the vehicle call changes on the
        // object is in place before the push.
        VehicleActivateRigidbody(target);
        BlowOff(target, hit - p);  // not normalised: a farther hit point pushes harder
    }
    PlayEffect(row->effectType, hit);
    ShakePlayerCamera();
    return true;
}

bool DamageManager::DamageFromDeer(engine::Transform* target, float damage, float damageInterval,
                                   bool activateRagdoll) {
    if (!target) return false;
    VorrelManager* hub = VorrelManager::Instance();
    // The scaling sits in this step, so direct callers get it too: a damage of 50 arrives as 25.
    damage = hub && hub->IsMaxPower ? kMaxPowerDamage : damage / 2;
    engine::SceneObject* object = target->owner();
    // A destructible with HP left takes the hit and its answer is final. At 0 HP the object falls
    // through to the enemy check below.
    if (auto* destructible = object->GetComponent<ObjectHasHealthBar>(); destructible && destructible->HP > 0)
        return destructible->GetDamage(damage, damageInterval);
    auto* hitBox = object->GetComponent<EnemyHitBox>();
    if (!hitBox) return false;
    EnemyController* enemy = hitBox->EnemyControllerScript();
    if (!enemy) {
        engine::Log::Print("ECSない！！ + " + object->name());
        return false;
    }
    // A dead or grabbed enemy refuses the hit, which also keeps the caller's effect and camera
    // shake from playing.
    if (enemy->HP <= 0 || enemy->Grabbed) return false;
    return hitBox->GetDamage(damage, damageInterval, activateRagdoll);
}

bool DamageManager::DamageFromEnemy(engine::Collider* collider, const EnemyAttack& eAttack, Vector3 from) {
    VorrelManager* hub = VorrelManager::Instance();
    // The no-damage switch is tested before the hit box is asked, so a refused hit has no side
    // effects.
    if (!collider || (hub && hub->IsNoDamage)) return false;
    DHitbox* hitbox = collider->owner()->GetComponent<DHitbox>();
    if (!hitbox) return false;
    // The record's damage goes in whole; the halving is for the deer's own attacks only.
    if (!hitbox->GetDamage(static_cast<float>(eAttack.Damage), eAttack.DamageInterval,
                           eAttack.activateRagdoll))
        return false;
    hitbox->GetDamageReaction(*collider, from);
    PlayEffect(eAttack.effectType, collider->bounds().ClosestPoint(from));
    return true;
}

void DamageManager::BlowOff(engine::Rigidbody* rig, Vector3 dir, float force) {
    if (!rig) return;
    // VelocityChange leaves mass out: dir (2, 0, 0) with force 3 adds 6 units per second to a
    // light or a heavy body alike.
    rig->AddForce(dir * force, engine::ForceMode::VelocityChange);
    rig->AddTorque(Vector3{1, 1, 1} * force, engine::ForceMode::VelocityChange);
}

void DamageManager::BlowOff(Vector3 dir, float force) {
    VorrelManager* hub = VorrelManager::Instance();
    if (hub) BlowOff(hub->VorrelPuppetPelvisRigidbody.Get(), dir, force);
}

void DamageManager::BlowOff(engine::Transform* target, Vector3 direction) {
    const ConstantScriptable* constant = DataAssetManager::Constant();
    if (!target || !constant) return;
    // The direction's length still counts here, as FORCE_SMALL only multiplies it. Without the
    // constants asset there is no push.
    BlowOff(target->owner()->GetComponent<engine::Rigidbody>(), direction, constant->FORCE_SMALL);
}

void DamageManager::VehicleActivateRigidbody(engine::Transform* target) {
    if (!target) return;
    if (auto* vehicle = target->owner()->GetComponent<VehicleChanger>()) vehicle->ActivateRigidbody(false);
}
