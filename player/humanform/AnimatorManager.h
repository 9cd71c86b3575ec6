// AnimatorManager: the one place the human figure's abilities set animator states and the
// three float parameters (forward, horizontal, turn). Damped sets step by the physics step,
// since the abilities call them from physics steps.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
template <class T>
class Schema;
}  // namespace engine

namespace Varnholt {

class AnimatorManager : public engine::Component {
public:
    static void Describe(engine::Schema<AnimatorManager>& s);

    float m_TransitionDuration = 0.1f;
    std::string m_ForwardAnimatorParameter = "Forward";
    std::string m_HorizontalAnimatorParameter = "Horizontal";
    std::string m_TurnAnimatorParameter = "Turn";
    engine::Ref<engine::Animator> m_Animator;

    static constexpr int BaseLayerIndex() { return 0; }

    void SetAnimatorState(std::string_view newState);
    void SetAnimatorState(std::string_view newState, float transitionDuration, int layer);
    void SetFloatParameter(std::string_view parameter, float value, float dampTime);
    void SetFloatParameter(std::string_view parameter, float value);
    void SetForwardParameter(float value) { SetForwardParameter(value, m_TransitionDuration); }
    void SetForwardParameter(float value, float dampTime) {
        SetFloatParameter(m_ForwardAnimatorParameter, value, dampTime);
    }
    void SetHorizontalParameter(float value) { SetHorizontalParameter(value, m_TransitionDuration); }
    void SetHorizontalParameter(float value, float dampTime) {
        SetFloatParameter(m_HorizontalAnimatorParameter, value, dampTime);
    }
    void SetTurnParameter(float turn) { SetTurnParameter(turn, m_TransitionDuration); }
    void SetTurnParameter(float turn, float dampTime) {
        SetFloatParameter(m_TurnAnimatorParameter, turn, dampTime);
    }
    bool HasFinishedAnimation(std::string_view state) const;

    void Awake() override;
};

}  // namespace Varnholt
