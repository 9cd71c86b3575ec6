// Balance behaviour of a puppet: keeps it pinned to its animation while balanced, lets go on a
// hard knock, and pins it again after a get-up.
//
// States: Balanced 0 (fully pinned), Unpinned 1 (pins released, muscles weakened to
// `unpinnedMuscleWeight`), GetUp 2 (pins and muscles ramp back over `getUpDuration`).
// - Every muscle collision step raises onCollisionImpulse(collision, impulse magnitude) when the
//   impulse is at least `collisionThreshold`. While Balanced, an impulse of `knockOutImpulse`
//   or more, or the puppet dying, loses balance (onLoseBalance).
// - Unpinned, an alive puppet starts getting up once `getUpDelay` seconds of game time have
//   passed and its pelvis moves slower than `maxGetUpVelocity`; a dead one stays down.
// - At the end of GetUp the state is Balanced again and onRegainBalance runs.
// Timers run in Update on scaled time, so a paused game does not get up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/kits/puppet/PuppetMaster.h"

namespace engine {

enum class BalanceState { Balanced = 0, Unpinned = 1, GetUp = 2 };

class PuppetBalance : public Component {
public:
    static void Describe(Schema<PuppetBalance>& s);

    Ref<PuppetMaster> puppet;         // empty: the master on this object or a parent
    float collisionThreshold = 0;     // smallest impulse reported
    float knockOutImpulse = 150;      // impulse that knocks the puppet over
    float unpinnedMuscleWeight = 0.3f;
    float getUpDelay = 1;             // seconds down before getting up
    float maxGetUpVelocity = 0.5f;    // pelvis speed below which it may get up
    float getUpDuration = 0.5f;       // seconds of the pins' return

    BalanceState state() const { return state_; }
    void LoseBalance();               // knocked over now (ignored unless Balanced)

    Event<const MuscleCollision&, float> onCollisionImpulse;
    Event<> onLoseBalance;
    Event<> onRegainBalance;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnMuscleCollision(const MuscleCollision& mc);
    void ApplyFactors(float pin, float muscle);

    BalanceState state_ = BalanceState::Balanced;
    float timer_ = 0;
    int token_ = -1;
    Ref<PuppetMaster> subscribed_;
};

}  // namespace engine
