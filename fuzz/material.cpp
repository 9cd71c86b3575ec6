// Material files: read into a material.
#include "engine/render/Material.h"
#include "support/Harness.h"

// Bytes that yield no JSON end the run early; otherwise the context collects read errors in a
// local list that outlives the read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Json* j = fuzz::LoadAsset("materials/Fuzz.json", data, size);
    if (!j) return 0;
    std::vector<std::string> errors;
    engine::ReadContext ctx;
    ctx.file = "materials/Fuzz.json";
    ctx.errors = &errors;
    ctx.quiet = true;
    engine::Material::FromJson(*j, ctx);
    return 0;
}
