// The bare dog left when both arms are gone: it joins the enemies, starts spinning with its
// attack collider 3 s later, and dies through its own hit box (the spin stops); its clip's
// event then swaps it for its ragdoll. BossDogOnlyChild relays that event from a child's animator.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"

namespace engine {
class Animator;
class AudioSource;
class StateGraph;
}  // namespace engine
class AutoRotate;
class EnemyHitColliderSpecial;

class BossDogOnly : public engine::Component {
public:
    static void Describe(engine::Schema<BossDogOnly>& s);

    static constexpr float kSpinDelay = 3;  // scaled seconds from its start to the spin

    engine::Ref<engine::Animator> animator;
    engine::Ref<AutoRotate> autoRotate;
    engine::Ref<engine::StateGraph> stateGraph;
    engine::Ref<EnemyHitColliderSpecial> hitCollider;
    engine::Ref<engine::AudioSource> rotateSound;
    std::string ragdollTemplate;

    void Start() override;
    void Die();
    void ChangeRagdoll();
    bool IsDead() const { return dead_; }

private:
    bool dead_ = false;
};

class BossDogOnlyChild : public engine::Component {
public:
    static void Describe(engine::Schema<BossDogOnlyChild>& s);
    engine::Ref<BossDogOnly> bossDogOnly;
    void ChangeRagdoll();
};
