// Object templates ("Prefabs/..."): read, copied into the scene, then removed again.
#include "engine/core/SceneObject.h"
#include "engine/data/SceneBuilder.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LoadAsset("Prefabs/Fuzz.json", data, size);
    if (const engine::Template* t = engine::Resources::LoadTemplate("Prefabs/Fuzz"))
        if (engine::SceneObject* o = engine::Instantiate(*t)) engine::DestroyImmediate(o);
    return 0;
}
