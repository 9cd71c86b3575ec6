/*
 * Turns enemy aim into shots. LaserSight casts a ray and leaves its result in IsHit and in the
 * position of hitPointSphere; EnemyGun reads both, the first to decide whether to fire and the
 * second as the shot's end point. Both projectile guns share GunEffects, where PlayEffects uses
 * the current muzzle and Advance then moves on, so a shot calls them in that order.
 * EnemyGunWithoutHit copies its attack in Start, EnemyGun at its first shot. GunFire stands apart:
 * it instantiates bullet bodies and pushes them by force.
 */
#include "population/EnemyGuns.h"

#include "audio/SoundManager.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Schema.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Time.h"
#include "framework/DataAssetManager.h"
#include "player/DHitbox.h"
#include "player/VorrelManager.h"
#include "population/EnemyController.h"
#include "world/ProjectileManager.h"

using engine::Transform;
using engine::Vector3;

namespace {

// With GunFire's default interval of 0.5 seconds, this keeps about ten bullets per gun alive at
// once.
constexpr float kBulletLifeSeconds = 5;

// Copies the attack, so later changes to the controller's list do not reach a gun that already has
// one. On false, `out` is left as it was; a null controller or an index outside the list both end
// there.
bool AttackOf(EnemyController* c, int attackIndex, EnemyAttack& out) {
    if (!c || attackIndex < 0 || attackIndex >= static_cast<int>(c->enemy.EnemyAttackList.size()))
        return false;
    out = c->enemy.EnemyAttackList[static_cast<size_t>(attackIndex)];
    return true;
}

// Ports that are null, or whose instance has no particle system, add nothing. Indexes in `out`
// therefore count the effects made, not the ports: of three ports with the second null, the third
// becomes index 1.
void MakeUnder(const std::string& templ, const std::vector<engine::Ref<Transform>>& parents,
               std::vector<engine::Ref<engine::ParticleSystem>>& out) {
    if (templ.empty()) return;
    const engine::Template* t = engine::Resources::LoadTemplate("Prefabs/" + templ);
    if (!t) return;
    for (const auto& p : parents) {
        if (!p) continue;
        engine::SceneObject* o = engine::Instantiate(*t, p.Get());
        if (!o) continue;
        // Zeroes the local pose so that the effect sits exactly on its port, whatever offset the
        // template was saved with.
        o->transform()->SetLocalPositionAndRotation(Vector3{}, engine::Quaternion::Identity());
        if (auto* ps = o->GetComponentInChildren<engine::ParticleSystem>(true)) out.emplace_back(ps);
    }
}

}  // namespace

// ---------------------------------------------------------------- effects

void GunEffects::Setup(GunType gunType, const std::vector<engine::Ref<Transform>>& fireParents,
                       const std::vector<engine::Ref<Transform>>& shellParents) {
    const EffectDataScriptable* data = DataAssetManager::EffectData();
    const size_t row = static_cast<size_t>(gunType);
    // A gun kind without a row keeps the default effect_Gun; MakeUnder then returns at once for
    // template names that are empty.
    if (data && row < data->EffectGunList.size()) effect_Gun = data->EffectGunList[row];
    // MakeUnder appends and nothing clears the lists, so Setup is meant to run once per gun; a
    // second call would double the muzzles.
    MakeUnder(effect_Gun.FireFXTemplate, fireParents, FireFXList);
    MakeUnder(effect_Gun.ShellFXTemplate, shellParents, ShellFXList);
}

// Does not move to the next muzzle itself. The index is checked against each list separately, so a
// gun with fewer shell ports than muzzles ejects no shell on some shots.
void GunEffects::PlayEffects() {
    const size_t i = static_cast<size_t>(currentGunIndex);
    if (i < FireFXList.size() && FireFXList[i]) FireFXList[i]->Play();
    if (i < ShellFXList.size() && ShellFXList[i]) ShellFXList[i]->Emit(1);
    if (!effect_Gun.FireSFX.empty())
        SoundManager::PlaySound_OneShot(engine::AudioClip::Load(effect_Gun.FireSFX));
}

void GunEffects::Advance() {
    ++currentGunIndex;
    // The muzzle flashes set the cycle: two of them give 0, 1, 0. An empty list brings the index
    // straight back to 0.
    if (currentGunIndex >= static_cast<int>(FireFXList.size())) currentGunIndex = 0;
}

// ---------------------------------------------------------------- laser sight

void LaserSight::Describe(engine::Schema<LaserSight>& s) {
    UpdateFromEx::Describe(s);
    s.Field("startTransform", &LaserSight::startTransform);
    s.Field("hitPointSphere", &LaserSight::hitPointSphere);
    s.Field("maxDistance", &LaserSight::maxDistance);
    s.Field("lineRenderer", &LaserSight::lineRenderer);
    s.Field("IgnoreLayer", &LaserSight::IgnoreLayer);
}

void LaserSight::UpdateMe() {
    Transform* self = transform();
    if (lineRenderer && startTransform) {
        // Index 1 is written at the end of this method, so the line needs two points by then.
        if (lineRenderer->positionCount() < 2) lineRenderer->SetPositionCount(2);
        // Both ends of the line are given as local positions, so they match the picture only if
        // the two transforms and the line share one local space.
        lineRenderer->SetPosition(0, startTransform->localPosition());
    }
    // IgnoreLayer is a bit mask of what to skip, hence the inversion: 0 lets the ray meet all
    // layers, and 4 skips layer 2 alone. Trigger colliders are included, so a hit box that is a
    // trigger can be found.
    const bool hit = engine::Physics::Raycast(self->position(), self->forward(), Hit, maxDistance,
                                              ~IgnoreLayer, engine::QueryTriggerInteraction::Collide);
    if (hit) {
        if (hitPointSphere) hitPointSphere->SetPosition(Hit.point);
        // The ray stops at the nearest collider, so a wall in front of the deer makes this false.
        IsHit = Hit.gameObject && Hit.gameObject->GetComponent<DHitbox>() != nullptr;
    } else {
        IsHit = false;
        if (hitPointSphere) hitPointSphere->SetLocalPosition(Vector3::Forward() * maxDistance);
    }
    // Comes after the sphere has been moved for this frame; drawn earlier, the beam's end would
    // lag one frame behind.
    if (lineRenderer && hitPointSphere) lineRenderer->SetPosition(1, hitPointSphere->localPosition());
}

// ---------------------------------------------------------------- guns

void EnemyGun::Describe(engine::Schema<EnemyGun>& s) {
    UpdateFromEx::Describe(s);
    s.Field("gunType", &EnemyGun::gunType);
    s.Field("attackIndex", &EnemyGun::attackIndex);
    s.Field("laserSight", &EnemyGun::laserSight);
    s.Field("FireFXParent", &EnemyGun::FireFXParent);
    s.Field("ShellFXParent", &EnemyGun::ShellFXParent);
}

void EnemyGun::Awake() {
    Setup();
}

void EnemyGun::Setup() {
    effects.Setup(gunType, FireFXParent, ShellFXParent);
}

void EnemyGun::UpdateMe() {
    if (!laserSight || !laserSight->IsHit) return;
    const float now = static_cast<float>(engine::Time::time());
    // lastFiredTime starts far in the past, so the first contact fires at once. After that a shot
    // at 10.0 with an interval of 0.2 blocks firing up to and including 10.2.
    if (now - lastFiredTime <= effects.effect_Gun.FireInterval) return;
    lastFiredTime = now;
    Fire();
}

void EnemyGun::Fire() {
    if (!laserSight) return;
    const Vector3 from = laserSight->startTransform ? laserSight->startTransform->position()
                                                    : laserSight->transform()->position();
    const Vector3 to = laserSight->hitPointSphere ? laserSight->hitPointSphere->position() : from;
    effects.PlayEffects();
    // Looked up on the gun's own object at the first shot and then cached. While none is found,
    // each shot searches again and shows its effects without sending a projectile.
    if (!enemyController) {
        enemyController = owner()->GetComponent<EnemyController>();
        hasAttack_ = AttackOf(enemyController.Get(), attackIndex, enemyAttack);
    }
    if (hasAttack_) ProjectileManager::AddProjectile(enemyAttack, gunType, from, to, 0);
    effects.Advance();
}

void EnemyGunWithoutHit::Describe(engine::Schema<EnemyGunWithoutHit>& s) {
    s.Field("gunType", &EnemyGunWithoutHit::gunType);
    s.Field("attackIndex", &EnemyGunWithoutHit::attackIndex);
    s.Field("FireFXParent", &EnemyGunWithoutHit::FireFXParent);
    s.Field("ShellFXParent", &EnemyGunWithoutHit::ShellFXParent);
    s.Field("enemyController", &EnemyGunWithoutHit::enemyController);
    s.Field("bullet_s", &EnemyGunWithoutHit::bullet_s);
    s.Field("isRapid", &EnemyGunWithoutHit::isRapid);
    s.Field("rapidFireInterval", &EnemyGunWithoutHit::rapidFireInterval);
    s.Field("rapidCount", &EnemyGunWithoutHit::rapidCount);
}

void EnemyGunWithoutHit::Start() {
    Setup();
}

void EnemyGunWithoutHit::Setup() {
    // A controller set in the data wins; the parents are searched only when it is empty.
    if (!enemyController) enemyController = owner()->GetComponentInParent<EnemyController>(true);
    AttackOf(enemyController.Get(), attackIndex, enemyAttack);
    effects.Setup(gunType, FireFXParent, ShellFXParent);
    engine::Log::Print(
        "effect_Gun" + effects.effect_Gun.FireSFX + " guntype" + std::string(engine::EnumName(gunType)),
        owner());
}

// Each call in rapid mode starts a routine of its own. A burst lasts about rapidCount times
// rapidFireInterval, 0.3 seconds by default, so events closer together than that overlap their
// bursts.
void EnemyGunWithoutHit::Fire() {
    if (isRapid)
        StartRoutine(RapidFire(rapidCount));
    else
        NormalFire();
}

// Three shots at 0.1 fall at 0, 0.1 and 0.2 seconds from the first, followed by one last wait. A
// count of zero or less fires nothing.
engine::Routine EnemyGunWithoutHit::RapidFire(int count) {
    for (int i = 0; i < count; ++i) {
        NormalFire();
        co_await engine::WaitForSeconds{rapidFireInterval};
    }
}

void EnemyGunWithoutHit::NormalFire() {
    effects.PlayEffects();
    const Vector3 from = bullet_s ? bullet_s->position() : transform()->position();
    // The deer's position is read anew for each shot, so a burst follows it as it moves.
    ProjectileManager::AddProjectile(enemyAttack, gunType, from, VorrelManager::DPosition(), 20);
    effects.Advance();
}

void GunFire::Describe(engine::Schema<GunFire>& s) {
    UpdateFromEx::Describe(s);
    s.Field("bulletEffect", &GunFire::bulletEffect);
    s.Field("bulletSpeed", &GunFire::bulletSpeed);
    s.Field("fireInterval", &GunFire::fireInterval);
    s.Field("isFire", &GunFire::isFire);
}

void MichinGun::Describe(engine::Schema<MichinGun>& s) {
    s.Inherit<GunFire>();
}

void GunFire::UpdateMe() {
    if (!isFire) return;
    const float now = static_cast<float>(engine::Time::time());
    if (now <= nextTime) return;
    // Set before the template is looked up, so a missing template is tried once per interval and
    // not every frame. It counts from now, so a late frame causes no catch-up shots: due at 2.0
    // but run at 2.03, the next is due at 2.53.
    nextTime = now + fireInterval;
    const engine::Template* t =
        bulletEffect.empty() ? nullptr : engine::Resources::LoadTemplate("Prefabs/" + bulletEffect);
    if (!t) return;
    engine::SceneObject* bullet = engine::Instantiate(*t);
    if (!bullet) return;
    // The bullet is not turned with the gun; its direction comes from the force alone.
    bullet->transform()->SetPositionAndRotation(transform()->position(), engine::Quaternion::Identity());
    if (auto* body = bullet->GetComponent<engine::Rigidbody>())
        body->AddForce(transform()->forward() * bulletSpeed);
    // Nothing else ever removes a bullet; without an end every officer would pile them up.
    engine::Destroy(bullet, kBulletLifeSeconds);
}

void RegisterEnemyGunComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<LaserSight>("LaserSight");
    ComponentRegistry::Register<EnemyGun>("EnemyGun");
    ComponentRegistry::Register<EnemyGunWithoutHit>("EnemyGunWithoutHit");
    ComponentRegistry::Register<GunFire>("GunFire");
    ComponentRegistry::Register<MichinGun>("MichinGun");
    // Clips call this by the text "Fire", so changing it here would silence their shots. EnemyGun
    // needs no event because its own update calls Fire.
    engine::AnimationEvents::Register<EnemyGunWithoutHit>("Fire", &EnemyGunWithoutHit::Fire);
}
