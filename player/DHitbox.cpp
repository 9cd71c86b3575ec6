/*
 * Turns a hit on the deer into lost HP, a spell of invincibility, an optional blow-off and a
 * voice. The GetDamage with an interval filters repeated hits and hands the rest to the other one,
 * which refuses while the deer is invincible; true means the hit counted. GetDamageReaction is a
 * separate call that picks the flinch animation from the hit angle.
 */
#include "player/DHitbox.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "player/DBlowOff.h"
#include "player/DStatus.h"
#include "player/VorrelManager.h"

using engine::Vector3;

void DHitbox::Describe(engine::Schema<DHitbox>& s) {
    UpdateFromEx::Describe(s);
    s.Field("HitboxPoint_Normal", &DHitbox::HitboxPoint_Normal);
    s.Field("HitboxPoint_Human", &DHitbox::HitboxPoint_Human);
    s.Field("invincibleTime", &DHitbox::invincibleTime);
    s.Field("blowOff", &DHitbox::blowOff);
    s.Field("voices", &DHitbox::voices);
}

void DHitbox::Start() {
    SetHitBoxPoint_Normal();
}

void DHitbox::SetHitBoxPoint(engine::Transform* t) {
    if (!t || !transform()) return;
    transform()->SetParent(t, false);
    transform()->SetRotation(t->rotation());
    // Clears any offset, and the scale below any resizing, left from the previous anchor.
    transform()->SetLocalPosition(Vector3::Zero());
    transform()->SetLocalScale(Vector3{1, 1, 1});
}

bool DHitbox::GetDamage(float damage, float damageInterval, bool activateRagdoll) {
    if (damageInterval > 0) {
        const float now = static_cast<float>(engine::Time::time());
        // One stamp is shared by all attacks with an interval: at 0.5, after a hit at 3.0 one at
        // 3.4 is refused and one at 3.6 goes on.
        if (now - lastDamagedTime <= damageInterval) return false;
        // Moved even when invincibility then refuses the hit: the same attack waits a whole
        // interval again.
        lastDamagedTime = now;
    }
    return GetDamage(damage, activateRagdoll);
}

bool DHitbox::GetDamage(float damage, bool activateRagdoll) {
    if (IsInvincible()) return false;
    VorrelManager* hub = VorrelManager::Instance();
    if (DStatus* status = hub ? hub->DStatusScript.Get() : nullptr) status->ChangeHP(-damage);
    // Comes after the check above, so a second hit in the same frame is already refused when
    // invincibleTime is above zero.
    BeInvincible();
    if (activateRagdoll && blowOff && transform())
        blowOff->BlowOff(transform()->position() - Vector3{0, 1, 0});
    if (!voices.empty())
        SoundManager::PlaySound_OneShot(voices[engine::Random::Range(0, int(voices.size()))]);
    return true;
}

void DHitbox::BeInvincible() {
    // Real time, unlike the damage interval, so invincibility also runs out while game time is
    // slowed or stopped.
    const double until = engine::Time::realtimeSinceStartup() + invincibleTime;
    // The later end wins, so a call with a shorter invincibleTime cannot cut a running spell
    // short.
    invincibleUntil_ = std::max(invincibleUntil_, until);
}

bool DHitbox::IsInvincible() const {
    return engine::Time::realtimeSinceStartup() < invincibleUntil_;
}

void DHitbox::GetDamageReaction(const engine::Collider& collider, Vector3 from) {
    const float angle = HitAngle(collider, from);
    VorrelManager* hub = VorrelManager::Instance();
    // The reaction lives on the Normal body's animator, so other states show none.
    if (!hub || hub->CurrentSTATE.Value() != DSTATE::Normal) return;
    if (engine::Animator* anim = hub->Animator_Normal.Get()) {
        anim->SetInteger("IDInt", AngleToIndex(angle));
        anim->SetTrigger("Damaged");
    }
}

float DHitbox::HitAngle(const engine::Collider& col, Vector3 from) {
    const engine::Transform* t = col.transform();
    if (!t) return 0;
    const Vector3 v = col.bounds().ClosestPoint(from) - t->position();
    const Vector3 f = t->forward();
    const float lengths = f.Magnitude() * v.Magnitude();
    if (lengths < 1e-6f) return 0;  // `from` inside the collider: straight ahead
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = std::clamp(Vector3::Dot(f, v) / lengths, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 57.29578f;
    // The arc cosine has no sign, so the cross product supplies the side: facing +z, a point
    // toward +x gives 90 and one toward -x gives -90.
    return Vector3::Cross(f, v).y < 0 ? -angle : angle;
}

int DHitbox::AngleToIndex(float angle) {
    // Moving the angle 60 away from zero keeps the two sides apart and makes 0 impossible: 45
    // gives 105 / 60, cut to 1; 90 gives 2; -90 gives -2. An angle of exactly 0 counts as 1, and
    // 180 alone reaches 4.
    const float shifted = angle >= 0 ? angle + 60 : angle - 60;
    return static_cast<int>(std::trunc(shifted / 60));
}
