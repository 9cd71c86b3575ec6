// StepUp and StepUpChild: two triggers on the human figure that lift it onto low steps while
// it walks. StepUp sits just above the feet; StepUpChild higher up tells whether the thing in
// front is only a step (the upper trigger is free) or a wall (it is not). A lift tweens the
// figure up over `duration` and may come again only after `waitTime`.
#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace Varnholt {
class ThirdPersonEngine;
}

namespace Varnholt {

class StepUpChild : public UpdateFromEx {
public:
    static void Describe(engine::Schema<StepUpChild>& s);

    bool IsTriggerStay = false;
    uint32_t LayerMask = 0;
    float remainTime = 0.5f;
    float lastStayTime = 0;

    void UpdateMe() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class StepUp : public UpdateFromEx {
public:
    static void Describe(engine::Schema<StepUp>& s);

    engine::Ref<ThirdPersonEngine> tpe;
    float up = 0.4f;
    uint32_t layerMask = 0;
    float duration = 0.1f;
    float waitTime = 0.2f;
    float remainingTime = 0;
    engine::Ref<StepUpChild> stepUpChild;

    void Start() override;
    void UpdateMe() override;
    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace Varnholt
