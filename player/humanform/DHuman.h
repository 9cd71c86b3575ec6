// DHuman: the human figure's own actions: the greet and dance gestures, the attack with what
// the hand holds (fist, sword or light sword, the blades with a cool time) and the switch
// between a physical body (human form) and a kinematic one that follows the deer.
// DHumanBehaviour sits on the animator states that follow a gesture and ends it.
#pragma once

#include "engine/anim/StateBehaviour.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

class DHuman : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DHuman>& s);

    engine::Ref<engine::Animator> _Animator;
    engine::Ref<engine::Rigidbody> _Rigidbody;
    bool IsPlayingAnim = false;  // a gesture plays: no attack, no return to the deer
    float coolTime = 0.8f;
    float currentTime = 0.8f;

    engine::Animator* Animator();
    engine::Rigidbody* Rigidbody();

    virtual void Greet();
    virtual void Dance();
    bool CanAnimCheck();
    virtual void Attack();
    virtual void Activate(bool activate);
    bool IsCoolTimeFinished();
    virtual void TriggerRoll();  // the figure's "Roll" when the deer stands up

    void UpdateMe() override;
};

class DHumanBehaviour : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
};
