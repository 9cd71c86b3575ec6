// ThirdPersonAbility: base of everything the human figure does on its third-person body
// (walk, jump, fall, roll, and the climbing moves that derive from it later).
//
// Every physics step each ability polls, in update-loop order: the active one asks to stop
// when its animation has finished (if it finishes on animation end) or TryExitAbility says
// so; an inactive one asks to start when TryEnterAbility says so. The engine decides (one
// active at a time; an ability may interrupt only those listed in IgnoreAbilities).
// Overrides call the base OnEnterAbility / OnExitAbility.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "engine/kits/thirdperson/AbilityArbiter.h"
#include "framework/UpdateFromEx.h"

namespace Varnholt {

class ThirdPersonEngine;
class AnimatorManager;

class ThirdPersonAbility : public UpdateFromEx, public engine::ArbitratedAbility {
public:
    template <class S>
    static void Describe(S& s) {
        UpdateFromEx::Describe(s);
        s.Field("m_EnterState", &ThirdPersonAbility::m_EnterState);
        s.Field("m_TransitionDuration", &ThirdPersonAbility::m_TransitionDuration);
        s.Field("m_RootMotionMultiplier", &ThirdPersonAbility::m_RootMotionMultiplier);
        s.Field("m_FinishOnAnimationEnd", &ThirdPersonAbility::m_FinishOnAnimationEnd);
        s.Field("IgnoreAbilities", &ThirdPersonAbility::IgnoreAbilities);
        s.Field("m_UseRootMotion", &ThirdPersonAbility::m_UseRootMotion);
        s.Field("m_UseRotationRootMotion", &ThirdPersonAbility::m_UseRotationRootMotion);
        s.Field("m_UseVerticalRootMotion", &ThirdPersonAbility::m_UseVerticalRootMotion);
        s.Field("OnEnterAbilityEvent", &ThirdPersonAbility::OnEnterAbilityEvent);
        s.Field("OnExitAbilityEvent", &ThirdPersonAbility::OnExitAbilityEvent);
    }

    bool Active = false;
    std::string m_EnterState;
    float m_TransitionDuration = 0.1f;
    engine::Vector3 m_RootMotionMultiplier{1, 1, 1};
    bool m_FinishOnAnimationEnd = false;
    std::vector<engine::Ref<ThirdPersonAbility>> IgnoreAbilities;
    bool m_UseRootMotion = true;
    bool m_UseRotationRootMotion = false;
    bool m_UseVerticalRootMotion = false;
    engine::Ref<ThirdPersonEngine> m_Engine;
    engine::Ref<AnimatorManager> m_AnimatorManager;
    engine::EventList<> OnEnterAbilityEvent, OnExitAbilityEvent;
    std::string m_CurrentStatePlaying;

    engine::Vector3 RootMotionMultiplier() const { return m_RootMotionMultiplier; }
    bool UseRootMotion() const { return m_UseRootMotion; }
    bool UseRotationRootMotion() const { return m_UseRotationRootMotion; }
    bool UseVerticalRootMotion() const { return m_UseVerticalRootMotion; }

    virtual bool TryEnterAbility() { return false; }
    virtual void OnEnterAbility();
    virtual void FixedUpdateAbility() {}
    virtual bool TryExitAbility() { return false; }
    virtual void OnExitAbility();
    virtual std::string GetEnterState() { return m_EnterState; }

    void SetState(const std::string& newState);
    void SetState(const std::string& newState, float transitionDuration);
    static engine::Quaternion GetRotationFromDirection(engine::Vector3 direction, float yawOffset = 0);
    bool FreeOnMove(engine::Vector3 direction) const;
    bool FreeOnMove() const;

    void Awake() override;
    void FixedUpdateMe() override;  // the poll

    // ---- the arbiter's side ----
    void EnterAbility() override { OnEnterAbility(); }
    void ExitAbility() override { OnExitAbility(); }
    bool MayInterrupt(const engine::ArbitratedAbility& active) const override;
};

}  // namespace Varnholt
