// Hooks the deer's animator states run on enter, update and exit.
#pragma once

#include <functional>
#include <vector>

#include "engine/anim/StateBehaviour.h"

class DEquip_LA;

// Leaving a state that carries it ends the deer's get-up.
class AnimStateBehavior : public engine::StateBehaviour {
public:
    std::vector<std::function<void()>> EnterEvents, UpdateEvents, ExitEvents;
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class DeerJumpBehaviour : public engine::StateBehaviour {
public:
    static void Describe(engine::Schema<DeerJumpBehaviour>& s);
    bool isHuman = false;
    DEquip_LA* la = nullptr;  // the LA gadget, once there is equipment to find it in
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

class FootAttackState : public engine::StateBehaviour {
public:
    static void Describe(engine::Schema<FootAttackState>& s);
    int effectIndex = 0;
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

// A roll makes the deer invincible for the hit box's invincibility time.
class DRollingStateBehavior : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
};

void RegisterDeerStateBehaviours();
