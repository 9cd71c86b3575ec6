/*
 * Turns the hit box's change of position into a velocity each frame and switches the effects by
 * its length. The camera lines need speed above requireSpeed and no transformation animation; the
 * attack box and trails need the human state as well. A rush on the ground also keeps refilling a
 * countdown, and once that runs out the drum fades and the rocket stops. Start has to record the
 * first position before any speed is measured.
 */
#include "player/SpeedEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "flow/EraManager.h"
#include "player/VorrelManager.h"
#include "player/humanform/DHuman.h"
#include "player/humanform/ThirdPersonEngine.h"

using engine::Vector3;

void SpeedEffect::Describe(engine::Schema<SpeedEffect>& s) {
    UpdateFromEx::Describe(s);
    s.Field("requireSpeed", &SpeedEffect::requireSpeed);
    s.Field("camEffect", &SpeedEffect::camEffect);
    s.Field("attackBox", &SpeedEffect::attackBox);
    s.Field("humanRocket", &SpeedEffect::humanRocket);
    s.Field("humanTPE", &SpeedEffect::humanTPE);
    s.Field("trail_R", &SpeedEffect::trail_R);
    s.Field("trail_L", &SpeedEffect::trail_L);
    s.Field("drum_Call", &SpeedEffect::drum_Call);
    s.Field("stopCallTime_Original", &SpeedEffect::stopCallTime_Original);
    s.Field("maxVolume", &SpeedEffect::maxVolume);
}

void SpeedEffect::Start() {
    if (VorrelManager* hub = VorrelManager::Instance()) dHitBoxTransform = hub->DHitboxPoint;
    // Measured from here, so the first frame does not read the whole way from the origin as speed.
    if (engine::Transform* box = dHitBoxTransform.Get()) latestPos = box->position();
    if (engine::AudioSource* drum = drum_Call.Get()) {
        // The drum plays silently from the start; later code moves only its volume, which also
        // serves as the record of whether it is on.
        drum->SetVolume(0);
        drum->Play();
    }
    if (engine::ParticleSystem* rocket = humanRocket.Get()) rocket->Stop();
}

void SpeedEffect::UpdateMe() {
    const float dt = engine::Time::deltaTime();
    if (!(dt > 0)) return;  // paused: nothing moved, and the speed would divide by zero
    engine::Transform* box = dHitBoxTransform.Get();
    if (!box) return;
    const Vector3 p = box->position();
    // With the default threshold of 1.5, a move of 0.05 units in 0.02 s gives 2.5 units per second
    // and counts as fast.
    speed = (p - latestPos) * (1.0f / dt);
    latestPos = p;

    VorrelManager* hub = VorrelManager::Instance();
    const bool transforming = hub && hub->DHumanScript && hub->DHumanScript->IsPlayingAnim;
    const bool fast = speed.Magnitude() > requireSpeed && !transforming;
    const bool rush = fast && VorrelManager::StateEquals(DSTATE::Human);
    if (engine::SceneObject* lines = camEffect.Get()) lines->SetActive(fast);
    if (engine::SceneObject* attack = attackBox.Get()) attack->SetActive(rush);
    if (engine::TrailRenderer* trail = trail_R.Get()) trail->SetEnabled(rush);
    if (engine::TrailRenderer* trail = trail_L.Get()) trail->SetEnabled(rush);

    engine::AudioSource* drum = drum_Call.Get();
    // In the air the attack box and trails stay on, but the countdown runs, so a jump longer than
    // stopCallTime_Original lets the drum fade.
    if (rush && humanTPE && humanTPE->isGrounded) {
        stopCallTime = stopCallTime_Original;
        engine::ParticleSystem* rocket = humanRocket.Get();
        if (rocket && !rocket->isPlaying() && EraManager::CurrentEra() != EraType::Space) rocket->Play();
        // Any volume between 0 and maxVolume means a fade is under way; starting another each
        // frame would keep cutting it off.
        if (drum && drum->volume() == 0) FadeDrum(maxVolume);
        return;
    }
    stopCallTime -= dt;
    // The fade out waits for full volume, so the countdown may go below zero while a fade in
    // finishes.
    if (stopCallTime <= 0 && drum && drum->volume() == maxVolume) {
        FadeDrum(0);
        stopCallTime = stopCallTime_Original;
        if (engine::ParticleSystem* rocket = humanRocket.Get()) rocket->Stop();
    }
}

void SpeedEffect::FadeDrum(float to) {
    engine::AudioSource* drum = drum_Call.Get();
    if (!drum) return;
    engine::Ref<engine::AudioSource> ref(drum);
    // The previous fade has to go first, or two tweens would write the same volume.
    engine::Tweens::Kill(drum);
    // The lambdas hold a Ref because the source may be destroyed during the fade; they then read 0
    // and write nothing.
    engine::Tweens::To([ref] { return ref ? ref->volume() : 0.0f; },
                       [ref](float v) {
                           if (ref) ref->SetVolume(v);
                       },
                       to, kDrumFade)
        .SetTarget(drum)
        .SetUpdate(true);
}
