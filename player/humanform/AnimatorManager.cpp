/*
 * Finds the Animator on its own object once, in Awake, and passes state changes and float values
 * on to it. Without an Animator the setters do nothing and HasFinishedAnimation answers false.
 */
#include "player/humanform/AnimatorManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/time/Time.h"

namespace Varnholt {

void AnimatorManager::Describe(engine::Schema<AnimatorManager>& s) {
    s.Field("m_TransitionDuration", &AnimatorManager::m_TransitionDuration);
    s.Field("m_ForwardAnimatorParameter", &AnimatorManager::m_ForwardAnimatorParameter);
    s.Field("m_HorizontalAnimatorParameter", &AnimatorManager::m_HorizontalAnimatorParameter);
    s.Field("m_TurnAnimatorParameter", &AnimatorManager::m_TurnAnimatorParameter);
}

void AnimatorManager::Awake() {
    m_Animator = owner()->GetComponent<engine::Animator>();
}

void AnimatorManager::SetAnimatorState(std::string_view newState) {
    // The short form uses the shared transition duration and the base layer, the same layer
    // HasFinishedAnimation reads.
    SetAnimatorState(newState, m_TransitionDuration, BaseLayerIndex());
}

void AnimatorManager::SetAnimatorState(std::string_view newState, float transitionDuration, int layer) {
    if (engine::Animator* a = m_Animator.Get()) a->CrossFadeInFixedTime(newState, transitionDuration, layer);
}

void AnimatorManager::SetFloatParameter(std::string_view parameter, float value, float dampTime) {
    if (engine::Animator* a = m_Animator.Get())
        a->SetFloat(parameter, value, dampTime, engine::Time::fixedDeltaTime());
}

void AnimatorManager::SetFloatParameter(std::string_view parameter, float value) {
    if (engine::Animator* a = m_Animator.Get()) a->SetFloat(parameter, value);
}

bool AnimatorManager::HasFinishedAnimation(std::string_view state) const {
    const engine::Animator* a = m_Animator.Get();
    if (!a || state.empty()) return false;
    const engine::AnimatorStateInfo info = a->GetCurrentStateInfo(BaseLayerIndex());
    // Finished means 90 percent played, so a clip of 2 seconds counts as done at 1.8. A looping
    // state never counts, and neither does a state other than the one asked for.
    return info.valid() && info.IsName(state) && !info.loop && info.normalizedTime >= 0.9f;
}

}  // namespace Varnholt
