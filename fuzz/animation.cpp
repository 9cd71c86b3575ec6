// Animation files: read both as a clip and as an animator controller.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Json* j = fuzz::LoadAsset("anim/Fuzz.json", data, size);
    if (!j) return 0;
    std::vector<std::string> errors;
    engine::AnimationClip::FromJson(*j, "Fuzz", errors);
    engine::AnimatorController::FromJson(*j, "anim/Fuzz.json");
    return 0;
}
