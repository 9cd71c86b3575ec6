// SpeedEffect: the deer's speed, measured from its hit box's travel, and what shows it: speed
// lines on the camera while the deer is fast, and in the human form's rush its attack box,
// hand trails, rocket particles and a looping drum that fades in and out.
//
// A frame without time (paused) changes nothing: there is no speed to measure.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"
#include "player/DeerParts.h"

namespace Varnholt {
class ThirdPersonEngine;
}
namespace engine {
class AudioSource;
class ParticleSystem;
class TrailRenderer;
class SceneObject;
class Transform;
template <class T>
class Schema;
}  // namespace engine

class SpeedEffect : public UpdateFromEx {
public:
    static void Describe(engine::Schema<SpeedEffect>& s);
    static constexpr float kDrumFade = 0.2f;  // seconds of real time

    engine::Vector3 speed;      // the deer's velocity
    float requireSpeed = 1.5f;  // units per second
    engine::Ref<engine::SceneObject> camEffect;
    engine::Ref<engine::ParticleSystem> humanRocket;  // the human rush's rocket on the figure's back
    engine::Ref<engine::SceneObject> attackBox;
    engine::Ref<Varnholt::ThirdPersonEngine> humanTPE;
    engine::Ref<engine::Transform> dHitBoxTransform;
    engine::Vector3 latestPos;
    engine::Ref<engine::AudioSource> drum_Call;
    engine::Ref<engine::TrailRenderer> trail_R;  // the rush's hand trails
    engine::Ref<engine::TrailRenderer> trail_L;
    float stopCallTime = 0;
    float stopCallTime_Original = 0.3f;
    float maxVolume = 1;

    engine::Vector3 DeerSpeed() const { return speed; }

    void Start() override;
    void UpdateMe() override;

private:
    void FadeDrum(float to);
};
