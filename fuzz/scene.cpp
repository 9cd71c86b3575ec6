// Scene files: read from the asset roots and built as the only scene.
#include "engine/scene/SceneManager.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Json* file = fuzz::LoadAsset("scenes/Fuzz.json", data, size);
    if (file) engine::SceneManager::LoadSceneFromJson(*file, "Fuzz");
    return 0;
}
