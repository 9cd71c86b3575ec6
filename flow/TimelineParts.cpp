/*
 * The sequence part builds a paused tween that moves only when a cut-scene's clock hands it a
 * time. The music part passes signals on to BGMManager, and the event part binds its authored
 * lists once, then invokes each from the matching engine callback.
 */
#include "flow/TimelineParts.h"

#include "audio/BGMManager.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"

void BaseTimeControl::SetTime(double time) {
    if (m_Sequence.IsActive()) m_Sequence.Goto(float(time));
}

void BaseTimeControl::InitSequence() {
    // An old sequence is rewound before it is killed, so what it moved is back at its start when
    // the next one is built.
    if (m_Sequence.IsActive()) {
        m_Sequence.Goto(0);
        m_Sequence.Kill();
    }
    m_Sequence = engine::Tweens::CreateSequence();
    // With auto-kill off the sequence outlives its end, so the clock can still move it backwards;
    // paused, it advances only through SetTime.
    m_Sequence.SetAutoKill(false);
    m_Sequence.Pause();
}

void TweenTarget::Describe(engine::Schema<TweenTarget>& s) {
    s.Field("ToMovePosision", &TweenTarget::ToMovePosision);
    s.Field("ToMoveDuration", &TweenTarget::ToMoveDuration);
    s.Field("EasingType", &TweenTarget::EasingType);
}

void SampleTimeControl::Describe(engine::Schema<SampleTimeControl>& s) {
    s.Field("tweenTarget", &SampleTimeControl::tweenTarget);
}

void SampleTimeControl::SetupAction() {
    InitSequence();
    m_Sequence.Append(engine::DoLocalMove(transform(), tweenTarget.ToMovePosision, tweenTarget.ToMoveDuration)
                          .SetEase(tweenTarget.EasingType));
}

void PlayableBGMController::Describe(engine::Schema<PlayableBGMController>& s) {
    s.Field("disasterLevel", &PlayableBGMController::disasterLevel);
}

void PlayableBGMController::PlayBGM() {
    BGMManager::PlayBGM(disasterLevel);
}
void PlayableBGMController::StopBGM() {
    BGMManager::StopBGM();
}
void PlayableBGMController::ResumeBGM() {
    BGMManager::ResumeBGM();
}

void EventScript::Describe(engine::Schema<EventScript>& s) {
    s.Field("AwakeEvent", &EventScript::AwakeEvent);
    s.Field("StartEvent", &EventScript::StartEvent);
    s.Field("OnEnableEvent", &EventScript::OnEnableEvent);
}

// Shared by Awake and OnEnable, so whichever runs first binds all three lists and later enables
// don't bind them again.
void EventScript::ResolveOnce() {
    if (resolved_) return;
    resolved_ = true;
    AwakeEvent.Resolve(this, "AwakeEvent");
    StartEvent.Resolve(this, "StartEvent");
    OnEnableEvent.Resolve(this, "OnEnableEvent");
}

void EventScript::Awake() {
    ResolveOnce();
    AwakeEvent.Invoke();
}

// Doesn't resolve its list itself: it relies on Awake or OnEnable having run before.
void EventScript::Start() {
    StartEvent.Invoke();
}

void EventScript::OnEnable() {
    ResolveOnce();
    OnEnableEvent.Invoke();
}
