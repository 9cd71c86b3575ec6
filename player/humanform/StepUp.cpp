/*
 * Lifts the figure when a solid collider touches the lower trigger while the upper one is clear.
 * The upper trigger keeps a flag fresh from its stay calls; the lower one reads it together with
 * the ground state, the stick and a countdown before it starts a tween. Start hands the child its
 * layer mask, so both triggers look at the same layers.
 */
#include "player/humanform/StepUp.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "player/VorrelManager.h"
#include "player/humanform/ThirdPersonEngine.h"

namespace Varnholt {

namespace {
bool InMask(uint32_t mask, const engine::Collider& c) {
    return (mask >> c.owner()->layer()) & 1u;
}
}  // namespace

void StepUpChild::Describe(engine::Schema<StepUpChild>& s) {
    UpdateFromEx::Describe(s);
    s.Field("remainTime", &StepUpChild::remainTime);
}

void StepUpChild::UpdateMe() {
    // Without a new stay call for remainTime seconds the flag drops, even if no exit call arrives.
    if (engine::Time::time() - lastStayTime > remainTime) IsTriggerStay = false;
}

void StepUpChild::OnTriggerStay(engine::Collider& other) {
    if (other.isTrigger() || !InMask(LayerMask, other)) return;
    IsTriggerStay = true;
    lastStayTime = float(engine::Time::time());
}

void StepUpChild::OnTriggerExit(engine::Collider&) {
    IsTriggerStay = false;
}

void StepUp::Describe(engine::Schema<StepUp>& s) {
    UpdateFromEx::Describe(s);
    s.Field("up", &StepUp::up);
    s.Field("layerMask", &StepUp::layerMask);
    s.Field("duration", &StepUp::duration);
    s.Field("waitTime", &StepUp::waitTime);
    s.Field("stepUpChild", &StepUp::stepUpChild);
}

void StepUp::Start() {
    tpe = owner()->GetComponentInParent<ThirdPersonEngine>();
    if (StepUpChild* child = stepUpChild.Get()) child->LayerMask = layerMask;
    remainingTime = waitTime;
}

void StepUp::UpdateMe() {
    remainingTime -= engine::Time::deltaTime();
}

void StepUp::OnTriggerStay(engine::Collider& other) {
    ThirdPersonEngine* engine = tpe.Get();
    const StepUpChild* child = stepUpChild.Get();
    if (remainingTime > 0 || other.isTrigger() || (child && child->IsTriggerStay) || !engine ||
        !engine->isGrounded)
        return;
    if (!InMask(layerMask, other)) return;
    const engine::Vector2 stick = VorrelManager::MoveInput();
    if (stick.x == 0 && stick.y == 0) return;
    // The target is measured from this trigger, not from the figure's origin: a trigger at height
    // 0.1 with up 0.4 sends the figure to 0.5.
    engine::DoMoveY(engine->transform(), transform()->position().y + up, duration);
    remainingTime = waitTime;
}

}  // namespace Varnholt
