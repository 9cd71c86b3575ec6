/*
 * Runs a three-state balance machine fed by two inputs: the master's collision events and a
 * per-frame Update. It moves the puppet only by writing the master's balancePin and balanceMuscle,
 * which the master multiplies into its own weights when it drives the bodies. Knocks and death
 * leave Balanced through LoseBalance; Update alone brings the puppet back.
 */
#include "engine/kits/puppet/PuppetBalance.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

void PuppetBalance::Describe(Schema<PuppetBalance>& s) {
    s.Field("puppet", &PuppetBalance::puppet);
    s.Field("collisionThreshold", &PuppetBalance::collisionThreshold);
    s.Field("knockOutImpulse", &PuppetBalance::knockOutImpulse);
    s.Field("unpinnedMuscleWeight", &PuppetBalance::unpinnedMuscleWeight);
    s.Field("getUpDelay", &PuppetBalance::getUpDelay);
    s.Field("maxGetUpVelocity", &PuppetBalance::maxGetUpVelocity);
    s.Field("getUpDuration", &PuppetBalance::getUpDuration);
}

void PuppetBalance::Awake() {
    if (!puppet) puppet = owner()->GetComponentInParent<PuppetMaster>();
}

void PuppetBalance::OnEnable() {
    PuppetMaster* p = puppet.Get();
    if (!p) return;
    // Remembers which master was subscribed to, so OnDisable unsubscribes from that one even if
    // `puppet` has been pointed elsewhere meanwhile.
    subscribed_ = p;
    token_ = p->onMuscleCollision.Subscribe([this](const MuscleCollision& mc) { OnMuscleCollision(mc); });
}

void PuppetBalance::OnDisable() {
    if (PuppetMaster* p = subscribed_.Get()) p->onMuscleCollision.Unsubscribe(token_);
    subscribed_ = nullptr;
    token_ = -1;
}

void PuppetBalance::OnMuscleCollision(const MuscleCollision& mc) {
    if (!mc.collision) return;
    const float impulse = mc.collision->impulse.Magnitude();
    // Reported in every state and before the balance is lost, so a listener still sees the state
    // from before the hit.
    if (impulse >= collisionThreshold) onCollisionImpulse(mc, impulse);
    if (impulse >= knockOutImpulse) LoseBalance();
}

void PuppetBalance::ApplyFactors(float pin, float muscle) {
    if (PuppetMaster* p = puppet.Get()) {
        p->balancePin = pin;
        p->balanceMuscle = muscle;
    }
}

void PuppetBalance::LoseBalance() {
    // Hits on a puppet that is down or getting up do not restart the timer or raise the event
    // again.
    if (state_ != BalanceState::Balanced) return;
    state_ = BalanceState::Unpinned;
    timer_ = 0;
    // With pin at 0 the root is no longer driven at all, while the other muscles keep a weakened
    // hold on their pose.
    ApplyFactors(0, unpinnedMuscleWeight);
    onLoseBalance();
}

void PuppetBalance::Update() {
    PuppetMaster* p = puppet.Get();
    if (!p) return;
    const bool dead = p->state() == PuppetState::Dead;
    const float dt = Time::deltaTime();
    switch (state_) {
    case BalanceState::Balanced:
        if (dead) LoseBalance();
        break;
    case BalanceState::Unpinned: {
        if (dead) {
            // Holding the timer at zero makes a revived puppet wait the full getUpDelay.
            timer_ = 0;
            break;
        }
        timer_ += dt;
        const Rigidbody* pelvis = p->pelvisBody();
        // Without a pelvis body the speed counts as 0, so the delay alone decides.
        const float speed = pelvis ? pelvis->velocity().Magnitude() : 0;
        if (timer_ >= getUpDelay && speed <= maxGetUpVelocity) {
            state_ = BalanceState::GetUp;
            timer_ = 0;
        }
        break;
    }
    case BalanceState::GetUp: {
        if (dead) {
            // Set directly because LoseBalance ignores any state but Balanced; onLoseBalance is
            // therefore not raised a second time for the same fall.
            state_ = BalanceState::Unpinned;
            timer_ = 0;
            ApplyFactors(0, unpinnedMuscleWeight);
            break;
        }
        timer_ += dt;
        // A duration of zero or less finishes at once instead of dividing by it.
        const float k = getUpDuration > 0 ? math::Clamp01(timer_ / getUpDuration) : 1;
        // Halfway (k = 0.5) with an unpinned weight of 0.3, pin is 0.5 and muscle is 0.3 + 0.7 *
        // 0.5 = 0.65.
        ApplyFactors(k, unpinnedMuscleWeight + (1 - unpinnedMuscleWeight) * k);
        if (k >= 1) {
            state_ = BalanceState::Balanced;
            ApplyFactors(1, 1);
            onRegainBalance();
        }
        break;
    }
    }
}

}  // namespace engine
