/*
 * Launches shots for both sides and settles what their hits do. The two public AddProjectile forms
 * fill in the attack, the side and the hit mask, then share a third that picks the template, takes
 * an object from its pool, adds a flight behaviour and starts it. When that behaviour's ray hits,
 * it comes back here through RayCastHitToHitData and ProjectileDamage. The impact part prepares
 * pools for hit effects in the same way. PoolManager must be initialized before either Initialize
 * here.
 */
#include "world/ProjectileManager.h"

#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "flow/SceneLoaders.h"
#include "player/DamageManager.h"
#include "world/EffectManager.h"
#include "world/Grenade.h"
#include "world/PoolManager.h"
#include "world/Projectile.h"

namespace {
constexpr const char* kPath = "Projectiles/";

enum class Behaviour { Default, Rabbit, Grenade, GLA01 };

// Kept apart from TemplateOf because look and flight vary separately: a Revolver shot has its own
// template but flies as a default bullet.
Behaviour BehaviourOf(GunType gun) {
    switch (gun) {
        case GunType::RabbitGun:
            return Behaviour::Rabbit;
        case GunType::Grenade:
            return Behaviour::Grenade;
        case GunType::GLA01:
            return Behaviour::GLA01;
        default:
            return Behaviour::Default;  // P01's shots too: nothing gives them their own flight
    }
}

// A new component is added for each launch, which works because the pool strips the previous one
// when the object is returned.
IProjectile* AddBehaviour(engine::SceneObject& o, Behaviour b) {
    switch (b) {
        case Behaviour::Rabbit:
            return o.AddComponent<RabbitGun>();
        case Behaviour::Grenade:
            return o.AddComponent<Grenade>();
        case Behaviour::GLA01:
            return o.AddComponent<GLA01>();
        case Behaviour::Default:
            break;
    }
    return o.AddComponent<DefaultBullet>();
}

void PlayEffect(EffectType type, engine::Vector3 point) {
    if (EffectManager* fx = EffectManager::Instance()) fx->EffectPlay(type, point);
}
}  // namespace

void ProjectileManager::Initialize() {
    // Sizes limit how many shots are in flight: these pools do not grow by default, so the 101st
    // live default bullet recalls the oldest one. The names must match what TemplateOf answers, or
    // each such shot is loaded afresh.
    PoolManager::CreatePool(kPath, "DefaultBullet", 100);
    for (const char* name : {"Grenade", "RabbitGun", "GLA01", "Revolver", "P01", "SMG02", "DMR01", "GAT01",
                             "EG01", "Shot1", "Shot2"})
        PoolManager::CreatePool(kPath, name, 20);
}

const char* ProjectileManager::TemplateOf(GunType gun) {
    switch (gun) {
        case GunType::RabbitGun:
            return "RabbitGun";
        case GunType::Grenade:
            return "Grenade";
        case GunType::GLA01:
            return "GLA01";
        case GunType::Revolver:
            return "Revolver";
        case GunType::GAT01:
            return "GAT01";
        case GunType::DMR01:
            return "DMR01";
        case GunType::SMG02:
            return "SMG02";
        case GunType::EG01:
            return "EG01";
        case GunType::Shot1:
            return "Shot1";
        case GunType::Shot2:
            return "Shot2";
        case GunType::P01:
            return "P01";
        case GunType::FT01:
        case GunType::LMG01:
        case GunType::Rocketpods:
        case GunType::LA:
            // These four share the pool of 20 with SMG02 itself, so heavy fire from one can recall
            // shots of another.
            return "SMG02";
        default:
            return "DefaultBullet";
    }
}

void ProjectileManager::AddProjectile(DAttackType dAttackType, GunType gunType, engine::Vector3 from,
                                      engine::Vector3 to) {
    ProjectileData data;
    data.IsDeersAttack = true;
    data.DAttackType = dAttackType;
    data.HitLayerMask = hitLayerMask_FromDeer;
    AddProjectile(gunType, std::move(data), from, to);
}

void ProjectileManager::AddProjectile(const EnemyAttack& eAttack, GunType gunType, engine::Vector3 from,
                                      engine::Vector3 to, float speed) {
    ProjectileData data;
    data.IsDeersAttack = false;
    data.EAttack = eAttack;
    data.HitLayerMask = hitLayerMask_FromEnemy;
    // Zero means no speed was given and keeps the default of 50.
    if (speed != 0) data.speed = speed;
    AddProjectile(gunType, std::move(data), from, to);
}

void ProjectileManager::AddProjectile(GunType gunType, ProjectileData data, engine::Vector3 from,
                                      engine::Vector3 to) {
    // Unit length makes speed a plain distance per second: from (0, 0, 0) to (0, 0, 20) gives (0,
    // 0, 1), and the target's distance does not affect the flight.
    data.direction = (to - from).Normalized();
    data.startPosition = from;
    data.endPosition = to;
    // Records the launch values, since the lifetime is counted down during the flight.
    data.sourceStrength = data.strength;
    data.sourceLifeTime = data.lifetime;
    data.templateName = TemplateOf(gunType);
    // Comes after the callers have filled the data, so it overrides a speed passed in for an
    // enemy's shot too.
    if (gunType == GunType::P01) data.speed = 10;
    // Loading is the way out only when the pool is absent; a pool that exists but hands out
    // nothing drops the shot below. A loaded object belongs to no pool, so returning it at the end
    // of its flight destroys it.
    engine::SceneObject* o = PoolManager::DoesPoolExist(data.templateName)
                                 ? PoolManager::GetObjectFromPool(data.templateName)
                                 : Loader::LoadSceneObject(kPath + data.templateName + "_Prefab");
    if (!o) return;
    // The data is moved away here, so nothing after this may read it. The behaviour needs it at
    // once, as its first update already flies by it.
    AddBehaviour(*o, BehaviourOf(gunType))->Initialize(std::move(data));
}

HitData ProjectileManager::RayCastHitToHitData(const engine::RaycastHit& hit) {
    HitData h;
    h.collider = hit.collider;
    h.result = true;
    // The collider's owner comes first, and the ray's own object is used only when there is no
    // collider.
    h.hitObject = hit.collider ? hit.collider->owner() : hit.gameObject;
    h.position = hit.point;
    h.direction = hit.normal;
    h.distance = hit.distance;
    return h;
}

void ProjectileManager::ProjectileDamage(const ProjectileData& data, const HitData& hit) {
    if (!hit.hitObject) return;
    if (data.IsDeersAttack) {
        // The row's effect plays at the hit point only when the damage call answers false, and a
        // type without a row plays nothing. The enemy branch below follows the same pattern but
        // carries its effect in the attack itself.
        if (!DamageManager::DamageFromDeer(hit.collider, data.DAttackType, hit.position))
            if (const DeerAttack* row = DamageManager::AttackRow(data.DAttackType))
                PlayEffect(row->effectType, hit.position);
        return;
    }
    if (!DamageManager::DamageFromEnemy(hit.collider, data.EAttack, hit.position))
        PlayEffect(data.EAttack.effectType, hit.position);
}

// ---- impacts ----

namespace {
struct ImpactState {
    engine::Ref<engine::SceneObject> holder;
};
ImpactState& Impacts() {
    return engine::Context::Current().Get<ImpactState>();
}
}  // namespace

void ImpactManager::Initialize() {
    // An existing holder in the scene is reused, so running this again does not make a second one.
    // The pools below do not hang under it; they sit under the pool manager's own parent.
    engine::SceneObject* holder = engine::SceneObject::Find("EffectsParent");
    if (!holder) holder = engine::SceneObject::Create("EffectsParent");
    Impacts().holder = holder;
    PoolManager::CreatePool("Effects/", "Ricochet", 15);
    PoolManager::CreatePool("Effects/", "BloodSplatsLQ", 10);
    PoolManager::CreatePool("Effects/", "VehicleCollision", 3);
}

// Null until Initialize has run, and again once the holder object is destroyed.
engine::SceneObject* ImpactManager::impactHolder() {
    return Impacts().holder.Get();
}
