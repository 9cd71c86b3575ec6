// DHitbox: the deer's one hit box (tag "DHitBox"), where enemy attacks land through
// DamageManager::DamageFromEnemy. Its position is the player's position for everyone. The hub
// moves it between the deer body's anchor and the human body's as the state changes.
//
// An accepted hit costs HP (DStatus), makes the deer invincible for invincibleTime seconds of
// real time (pauses do not stop it), blows it off for ragdoll attacks and plays a hit voice.
// Invincibility is one deadline: a hit or roll only ever moves it later, so a roll's window is
// never cut short by an earlier hit's.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class DBlowOff;

class DHitbox : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DHitbox>& s);

    engine::Ref<engine::Transform> HitboxPoint_Normal;
    engine::Ref<engine::Transform> HitboxPoint_Human;
    float invincibleTime = 0.5f;  // real seconds after a hit or a roll
    engine::Ref<DBlowOff> blowOff;
    std::vector<engine::AudioClipPtr> voices;  // one drawn at random per hit
    float lastDamagedTime = 0;                 // game time of the last hit let through by its interval

    // Re-parents the hit box under `t`: its rotation, local position zero, scale one.
    virtual void SetHitBoxPoint(engine::Transform* t);
    virtual void SetHitBoxPoint_Normal() { SetHitBoxPoint(HitboxPoint_Normal.Get()); }
    virtual void SetHitBoxPoint_Human() { SetHitBoxPoint(HitboxPoint_Human.Get()); }

    // The attack's interval (0 or less: none), then the hit. True when the deer took it.
    virtual bool GetDamage(float damage, float damageInterval, bool activateRagdoll);
    virtual bool GetDamage(float damage, bool activateRagdoll);
    // The hit animation, by the side the attack came from (only on the deer body).
    virtual void GetDamageReaction(const engine::Collider& collider, engine::Vector3 from);
    virtual void BeInvincible();
    virtual bool IsInvincible() const;

    // Degrees from the collider's forward to where `from` touches it; negative on the left.
    static float HitAngle(const engine::Collider& col, engine::Vector3 from);
    // 1, 2, 3 for the front-right, right and back-right sextants; -1 to -3 on the left.
    static int AngleToIndex(float angle);

    void Start() override;

private:
    double invincibleUntil_ = -1;  // real time
};
