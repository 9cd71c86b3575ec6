/*
 * Turns an object each update by RotationSpeed times the frame's time, scaled or unscaled.
 * RotationSpeed is the live state: DoStop tweens that same field to zero, and nothing here
 * restores the old speed afterwards.
 */
#include "world/AutoRotate.h"

#include "engine/core/Random.h"
#include "engine/time/Time.h"

using engine::Vector3;

void AutoRotate::Describe(engine::Schema<AutoRotate>& s) {
    UpdateFromEx::Describe(s);
    s.Field("RotationSpace", &AutoRotate::RotationSpace);
    s.Field("RotationSpeed", &AutoRotate::RotationSpeed);
    s.Field("isRandomStart", &AutoRotate::isRandomStart);
    s.Field("isSpaceWorld", &AutoRotate::isSpaceWorld);
    s.Field("ignoreTimeScale", &AutoRotate::ignoreTimeScale);
}

engine::Space AutoRotate::SpaceOf(bool perFrame) const {
    // isSpaceWorld overrides the per-frame turn only; the random starting turn follows
    // RotationSpace.
    if (perFrame && isSpaceWorld) return engine::Space::World;
    return RotationSpace == RotateSpace::World ? engine::Space::World : engine::Space::Self;
}

void AutoRotate::Start() {
    // With a speed of (0, 90, 0) and a draw of 7 the object starts 630 degrees round, which looks
    // like 270.
    if (isRandomStart)
        transform()->Rotate(RotationSpeed * static_cast<float>(engine::Random::Range(0, 100)),
                            SpaceOf(false));
}

void AutoRotate::UpdateMe() {
    const float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    transform()->Rotate(RotationSpeed * dt, SpaceOf(true));
}

void AutoRotate::DoStop(float duration) {
    // An earlier stop still running would write the same field, so it ends first.
    stop_.Kill();
    engine::Ref<AutoRotate> self(this);
    stop_ = engine::Tweens::To([self] { return self ? self->RotationSpeed : Vector3{}; },
                               [self](Vector3 v) {
                                   if (AutoRotate* r = self.Get()) r->RotationSpeed = v;
                               },
                               Vector3{}, duration)
                .SetLink(this);
}
