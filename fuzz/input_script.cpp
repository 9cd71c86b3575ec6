// Input scripts (--input FILE): read from the file, then every event applied.
#include "engine/input/InputModule.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::Environment();
    const auto file = e.root / "script.json";
    fuzz::WriteFile(file, data, size);
    std::vector<engine::InputEvent> events;
    std::string error;
    if (engine::InputScript::Load(file.string(), events, error))
        for (const auto& ev : events) engine::InputScript::Apply(ev);
    return 0;
}
