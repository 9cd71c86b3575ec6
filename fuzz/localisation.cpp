// The localisation table: read, then every language chosen and a key looked up.
#include <string>

#include "engine/data/Localization.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Environment();
    engine::Localization::Reset();
    if (engine::Localization::LoadFromJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz")) {
        const auto languages = engine::Localization::languages();
        for (const auto& l : languages) {
            engine::Localization::SetLanguage(l);
            engine::Localization::Get("Start");
        }
    }
    engine::Localization::Reset();
    return 0;
}
