/*
 * Turns hits on parts of the boss into damage for the dog and into events for BossDog. GetDamage
 * passes a share to the dog's controller according to hitType, then lets the base class handle the
 * box's own health; Destroy plays the effect, reports to the dog and does what the part needs.
 * BossDogHolo takes hits without losing health.
 */
#include "population/BossDogHitBox.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/time/Timer.h"
#include "engine/tween/TransformTweens.h"
#include "population/BossDogOnly.h"
#include "population/EnemyController.h"
#include "world/AutoRotate.h"
#include "world/EffectManager.h"

namespace {
constexpr int kSoundCarTurn = 20;
constexpr float kShareDivisor = 5;
}  // namespace

void BossDogHitBox::Describe(engine::Schema<BossDogHitBox>& s) {
    s.template Inherit<ObjectHasHealthBar>();
    s.Field("bossDog", &BossDogHitBox::bossDog);
    s.Field("hitType", &BossDogHitBox::hitType);
    s.Field("canDestroy", &BossDogHitBox::canDestroy);
    s.Field("waitNextTime", &BossDogHitBox::waitNextTime);
    s.Field("canDamagePer", &BossDogHitBox::canDamagePer);
    s.Field("damagedPer", &BossDogHitBox::damagedPer);
}

void BossDogHitBox::DamageDog(float amount) {
    BossDog* dog = bossDog.Get();
    EnemyController* c = dog ? dog->Controller() : nullptr;
    if (c) c->GetDamage(amount);
}

bool BossDogHitBox::GetDamage(float damage) {
    // Damage 50 on a Durability of 10 gives 50 / 10 / 5 = 1; a Durability of 0 gives no share
    // instead of a division by zero.
    const float share = Durability != 0 ? damage / Durability / kShareDivisor : 0;
    switch (hitType) {
        case BossDogHitType::Dog:
            DamageDog(share);
            break;
        case BossDogHitType::Sheep:
            // With both arms gone the hit is refused, so this box can no longer be worn down.
            if (BossDog* dog = bossDog.Get(); dog && dog->BothArmBroken()) return false;
            break;
        default: {  // the police cars (and Other)
            if (damagedPer > canDamagePer) return false;
            const float total = damagedPer + share;
            // A car can cost the dog canDamagePer at most. With a limit of 20, 18 already dealt
            // and a share of 5, the dog takes 2, damagedPer becomes 23 and later hits are refused.
            DamageDog(total > canDamagePer ? canDamagePer - damagedPer : share);
            damagedPer = total;
            break;
        }
    }
    return ObjectHasHealthBar::GetDamage(damage);
}

void BossDogHitBox::Destroy() {
    if (!canDestroy) return;
    // Cleared first, so a repeated call does not report the same break twice.
    canDestroy = false;
    if (EffectManager* fx = EffectManager::Instance()) {
        BossDog* dog = bossDog.Get();
        fx->EffectPlay(dog ? dog->DestroyedEfectType : EffectType::Explosion_L, transform()->position());
    }
    if (BossDog* dog = bossDog.Get()) dog->HitBoxDestroyed(hitType);
    switch (hitType) {
        case BossDogHitType::Sheep: {
            engine::Ref<BossDogHitBox> self(this);
            engine::Timer::After(this, waitNextTime, [self] {
                if (BossDogHitBox* box = self.Get()) {
                    // Only this kind of box recovers: after waitNextTime it has full health and
                    // can break again.
                    box->canDestroy = true;
                    box->HP = 100;
                }
            });
            break;
        }
        case BossDogHitType::PoliceCarR:
        case BossDogHitType::PoliceCarL:
            if (engine::Transform* car = transform()->parent()) {
                BossDog* dog = bossDog.Get();
                const engine::Vector3 turn = dog ? dog->RotateCarAngles : engine::Vector3{};
                const float duration = dog ? dog->RotatedDuration : 1;
                // The turn is added to the car's present angles: 30 with a turn of 90 ends at 120.
                carTurn_ = engine::DoLocalRotate(car, car->localEulerAngles() + turn, duration).SetLink(this);
            }
            SoundManager::PlaySound(kSoundCarTurn);
            break;
        case BossDogHitType::Dog:
            if (engine::Transform* p = transform()->parent())
                if (BossDogOnly* bare = p->owner()->GetComponent<BossDogOnly>()) bare->Die();
            break;
        default:
            break;
    }
}

void BossDogHolo::Describe(engine::Schema<BossDogHolo>& s) {
    s.template Inherit<ObjectHasHealthBar>();
    s.Field("autoRotate", &BossDogHolo::autoRotate);
    s.Field("addRotateSpeed", &BossDogHolo::addRotateSpeed);
}

bool BossDogHolo::GetDamage(float) {
    // The base GetDamage is not called, so hits only add speed: from 30, two hits with 10 each
    // give 50.
    if (AutoRotate* r = autoRotate.Get()) r->RotationSpeed = r->RotationSpeed + addRotateSpeed;
    return true;
}
