/*
 * Finds the image and starts one tween on its alpha from Awake; no per-frame code is needed here.
 */
#include "flow/FadeIn.h"

#include "engine/core/Log.h"
#include "engine/ui/UiTweens.h"

void FadeIn::Describe(engine::Schema<FadeIn>& s) {
    s.Field("duration", &FadeIn::duration);
    s.Field("image", &FadeIn::image);
}

void FadeIn::Awake() {
    engine::Log::Print("FadeIn");
    FadeInStart();
}

void FadeIn::FadeInStart() {
    if (!image) image.Reset(GetComponent<engine::Image>());
    engine::Image* i = image.Get();
    // With no image set or found on the object, there is nothing to fade.
    if (!i) return;
    i->color.a = 1;
    engine::DoFade(i, 0, duration).SetEase(engine::Ease::Linear).SetUpdate(true);
}
