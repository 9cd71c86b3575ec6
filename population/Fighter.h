// An enemy's hit window: attack clips open it with a mask of body parts (the attack colliders
// of those parts go live) and close it again (every attack collider off). A second opening
// before the window closes is ignored. The animator state behaviours beside it close the
// window, stop the agent or move the state graph as animator states begin and end.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class HitCollider;

class Fighter : public UpdateFromEx {
public:
    static void Describe(engine::Schema<Fighter>& s);

    bool isHitColliderON = true;  // false once the fighter starts
    std::vector<engine::Ref<HitCollider>> hitColliders;

    void OnHitEventStart(int hitEvtValue);  // mask of HitType bits
    void OnHitEventEnd();

    void Awake() override;
    void Start() override;

private:
    void Collect();
};

// Moves the graph of the animator's object to `StateName` when the animator state begins.
class GraphStateChanger : public engine::StateBehaviour {
public:
    static void Describe(engine::Schema<GraphStateChanger>& s);
    std::string StateName;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

// Closes the fighter's window as the state begins.
class AttackFinishedState : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;

private:
    engine::Ref<Fighter> fighter;
};

// Closes the fighter's window as the state ends.
class AttackStateMachineBehaviour : public engine::StateBehaviour {
public:
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

// Stops the agent while the state plays.
class AgentStopBehavior : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};

void RegisterFighterComponents();
