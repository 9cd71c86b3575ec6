// Mesh files: read into a mesh.
#include "engine/render/Mesh.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (const engine::Json* j = fuzz::LoadAsset("meshes/Fuzz.json", data, size))
        engine::Mesh::FromJson(*j, &error);
    return 0;
}
