/*
 * Lets animator states act on the deer's parts. Most hooks reach their part through the hub at the
 * moment they fire and do nothing when it is missing; the jump hook uses the pointer it holds.
 * RegisterDeerStateBehaviours makes the four classes known to the engine by name.
 */
#include "player/DeerStateBehaviours.h"

#include <string>

#include "audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "player/DAttack.h"
#include "player/DHitbox.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"

namespace {
// Empty entries are skipped, since calling an empty std::function throws.
void RunAll(const std::vector<std::function<void()>>& events) {
    for (const auto& e : events)
        if (e) e();
}
}  // namespace

void AnimStateBehavior::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) { RunAll(EnterEvents); }
void AnimStateBehavior::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) { RunAll(UpdateEvents); }
void AnimStateBehavior::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    RunAll(ExitEvents);
    // Comes after the exit events, so they run before the head is returned and the controllers are
    // switched on again.
    if (VorrelManager* d = VorrelManager::Instance())
        if (HeadController* head = d->HeadControllerScript.Get()) head->GetUpFinished();
}

void DeerJumpBehaviour::Describe(engine::Schema<DeerJumpBehaviour>& s) { s.Field("isHuman", &DeerJumpBehaviour::isHuman); }

void DeerJumpBehaviour::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    // The LA gadget is found through the equipment, which the deer does not carry yet.
    if (!la) return;
    if (isHuman)
        la->OnJump_Human();
    else
        la->OnJump_Deer();
}

void FootAttackState::Describe(engine::Schema<FootAttackState>& s) { s.Field("effectIndex", &FootAttackState::effectIndex); }

void FootAttackState::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    VorrelManager* d = VorrelManager::Instance();
    // With three effect events, indices 0 to 2 run and -1 or 3 only logs.
    if (DAttack* attack = d ? d->DAttackScript.Get() : nullptr) {
        // A wrong index is a data error in the controller: say so and play no effect.
        if (effectIndex >= 0 && effectIndex < attack->EffectEventCount())
            attack->RunEffectEvent(effectIndex);
        else
            engine::Log::Error("FootAttackState: effect index " + std::to_string(effectIndex) + " is outside the " +
                               std::to_string(attack->EffectEventCount()) + " effect events");
    }
    // Outside the check above, so the sound plays even with a wrong index or no DAttack.
    SoundManager::PlaySound_PitchRandom(4, 20);
}

void DRollingStateBehavior::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    VorrelManager* d = VorrelManager::Instance();
    // Each entry into the state asks for invincibility again; nothing here ends it on exit.
    if (d && d->DHitboxScript) d->DHitboxScript->BeInvincible();
}

void RegisterDeerStateBehaviours() {
    // The string is the lookup key and is separate from the C++ name, so renaming a class must
    // leave it unchanged.
    engine::StateBehaviours::Register<AnimStateBehavior>("AnimStateBehavior");
    engine::StateBehaviours::Register<DeerJumpBehaviour>("DeerJumpBehaviour");
    engine::StateBehaviours::Register<FootAttackState>("FootAttackState");
    engine::StateBehaviours::Register<DRollingStateBehavior>("DRollingStateBehavior");
}
