// Data assets ("data/....json"): read as the records the game keeps in them.
#include "engine/data/DataAsset.h"
#include "framework/DataAssets.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LoadAsset("data/Fuzz.json", data, size);
    std::vector<std::string> errors;
    engine::DataAsset<EnemyDataScriptable>::Load("data/Fuzz", &errors);
    engine::DataAsset<ConstantScriptable>::Load("data/Fuzz", &errors);
    engine::DataAsset<DeerAttackDataScriptable>::Load("data/Fuzz", &errors);
    return 0;
}
