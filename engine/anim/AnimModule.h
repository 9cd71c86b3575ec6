// AnimModule: the Host's animation phase. Each frame, after tweens and before LateUpdate, it
// advances every enabled Animator (scaled time, or real time for Animators in unscaled mode).
// Controllers and clips loaded during a Host's life are dropped with it.
#pragma once

#include "engine/core/HostModule.h"

namespace engine {

class AnimModule final : public HostModule {
public:
    AnimModule();
    ~AnimModule() override;
    const char* Name() const override { return "anim"; }
    void Animate(float delta) override;
};

}  // namespace engine
