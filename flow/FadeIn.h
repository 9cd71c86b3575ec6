// A scene start's fade: the image turns fully opaque (keeping its colour) and fades out over
// `duration` seconds of real time, so a paused game fades in just the same.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/ui/Graphic.h"

class FadeIn : public engine::Component {
public:
    static void Describe(engine::Schema<FadeIn>& s);
    void Awake() override;
    void FadeInStart();

    float duration = 5;
    engine::Ref<engine::Image> image;  // the image on this object when unset
};
