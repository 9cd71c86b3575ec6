// The input table (input.json): its axes and buttons read.
#include "engine/input/Input.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const engine::Json* table = fuzz::LoadAsset("input.json", data, size))
        engine::Input::LoadAxes(*table, "input.json");
    return 0;
}
