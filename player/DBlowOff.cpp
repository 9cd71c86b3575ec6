/*
 * Runs a blow-off in two steps. BlowOff checks the time gate and the state at once, asking
 * HeadController for the ragdoll in Normal, and PushAtEndOfFrame applies the force when the frame
 * ends. Car contacts come in through OnTriggerEnter and take the same path, so they share the one
 * gate.
 */
#include "player/DBlowOff.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "framework/DataAssetManager.h"
#include "player/DamageManager.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "world/CarPath.h"
#include "world/EffectManager.h"

using engine::Vector3;

void DBlowOff::Describe(engine::Schema<DBlowOff>& s) {
    UpdateFromEx::Describe(s);
    s.Field("invincibleTime", &DBlowOff::invincibleTime);
}

void DBlowOff::BlowOff(Vector3 hitPos) {
    const float now = static_cast<float>(engine::Time::time());
    if (now - lastBlowOffTime < invincibleTime) return;
    // Stamped before the state is looked at, so a call in a state that takes no push still uses up
    // the interval.
    lastBlowOffTime = now;
    VorrelManager* hub = VorrelManager::Instance();
    switch (VorrelManager::CurrentSTATEValue()) {
        case DSTATE::Normal:
            if (HeadController* head = hub ? hub->HeadControllerScript.Get() : nullptr)
                head->ActivateRagDoll(false);
            break;
        case DSTATE::Ragdoll:
        case DSTATE::Dead:
            break;
        default:
            return;
    }
    StartRoutine(PushAtEndOfFrame(hitPos));
}

engine::Routine DBlowOff::PushAtEndOfFrame(Vector3 hitPos) {
    co_await engine::WaitForEndOfFrame{};
    // The object may have lost its transform while the routine waited.
    if (!transform()) co_return;
    Vector3 dir = (transform()->position() - hitPos).Normalized();
    // A hit from the side gives (1, 0, 0), which becomes (1, 1, 0) with a length of about 1.41.
    dir.y = 1;  // always up as well; not normalised again
    if (const ConstantScriptable* constant = DataAssetManager::Constant())
        DamageManager::BlowOff(dir, constant->FORCE_LARGE);
}

void DBlowOff::OnTriggerEnter(engine::Collider& other) {
    const CarPath* path = other.owner() ? other.owner()->GetComponent<CarPath>() : nullptr;
    if (!path || !path->IsRunning() || !transform()) return;
    const Vector3 contact = other.ClosestPoint(transform()->position());
    BlowOff(contact);
    // Plays on each such contact, even when BlowOff refused the push.
    if (EffectManager* fx = EffectManager::Instance()) fx->EffectPlay(EffectType::BlowOff_Car, contact);
}
