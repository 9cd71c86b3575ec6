/*
 * Ties koala beams, music, a scale tween and a head's gaze to the states of a graph. Each
 * behaviour starts its effect in OnStateBegin and undoes it in OnStateEnd, so the two must stay
 * paired. The beams themselves are made and ended by KoalaBeam; the look-at is a component
 * instead, set up once in Awake.
 */
#include "population/KoalaGraphBehaviours.h"

#include "audio/BGMManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/tween/TransformTweens.h"
#include "flow/EraManager.h"
#include "population/EnemyGraphBehaviours.h"
#include "population/KoalaBeam.h"

void AgentBeam::Describe(engine::Schema<AgentBeam>& s) {
    s.Field("KoalaBeams", &AgentBeam::KoalaBeams);
    s.Field("audioSource", &AgentBeam::audioSource);
}

void AgentBeam::OnStateBegin() {
    for (engine::Ref<KoalaBeam>& b : KoalaBeams)
        if (b) b->BeamStart();
    // In the space era the music is left as it is, both here and when the state ends.
    if (EraManager::CurrentEra() != EraType::Space) BGMManager::PlayBGM_KOALA();
    if (audioSource) audioSource->Play();
}

void AgentBeam::OnStateEnd() {
    for (engine::Ref<KoalaBeam>& b : KoalaBeams)
        if (b) b->BeamFinish();
    // Leaving the state for whatever reason switches the music, not only a koala's death.
    if (EraManager::CurrentEra() != EraType::Space) BGMManager::PlayBGM_KOALA_DIED();
    if (audioSource) audioSource->Stop();
}

void AgentYouBeam::Describe(engine::Schema<AgentYouBeam>& s) {
    s.Field("koalaBeam", &AgentYouBeam::koalaBeam);
}

void AgentYouBeam::OnStateBegin() {
    if (koalaBeam) koalaBeam->BeamStart();
}

void AgentYouBeam::OnStateEnd() {
    if (koalaBeam) koalaBeam->BeamFinish();
}

void DoChangeState::Describe(engine::Schema<DoChangeState>& s) {
    s.Field("target", &DoChangeState::target);
    s.Field("originalScale", &DoChangeState::originalScale);
    s.Field("toScale", &DoChangeState::toScale);
    s.Field("duration", &DoChangeState::duration);
    s.Field("ease", &DoChangeState::ease);
}

void DoChangeState::OnStateBegin() {
    if (!target) return;
    // A state left before the tween is done would otherwise have two tweens pulling at the same
    // scale, one towards toScale and one towards originalScale.
    tween_.Kill();
    tween_ = engine::DoScale(target.Get(), toScale, duration).SetEase(ease);
}

void DoChangeState::OnStateEnd() {
    if (!target) return;
    tween_.Kill();
    tween_ = engine::DoScale(target.Get(), originalScale, duration).SetEase(ease);
}

void LookAtDeer::Describe(engine::Schema<LookAtDeer>& s) {
    s.Inherit<engine::AnimalLookAt>();
}

void LookAtDeer::Awake() {
    // A target assigned beforehand is kept; the deer is only the fallback.
    if (!Target)
        if (engine::Transform* deer = DeerTarget()) Target = engine::Ref<engine::Transform>(deer);
    // The base Awake still runs after the component is disabled, so its setup is done if it is
    // enabled later.
    if (!Target) SetEnabled(false);
    engine::AnimalLookAt::Awake();
}

void RegisterKoalaGraphBehaviours() {
    using engine::GraphBehaviours;
    GraphBehaviours::Register<AgentBeam>("AgentBeam");
    GraphBehaviours::Register<AgentYouBeam>("AgentYouBeam");
    GraphBehaviours::Register<DoChangeState>("DoChangeState");
    engine::ComponentRegistry::Register<LookAtDeer>("LookAtDeer");
}
