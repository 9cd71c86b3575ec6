// The save file: read at start-up, then a value saved (the file is rewritten).
#include "engine/save/SaveFile.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::Environment();
    std::filesystem::remove_all(e.data);  // a rejected file is moved aside: start clean
    fuzz::WriteFile(e.data / engine::SaveFile::kFileName, data, size);
    engine::SaveFile::Forget();
    engine::SaveFile::Load<int>("VersionKey", 0);
    engine::SaveFile::Load<std::vector<int>>("EquipedItemIndex", {});
    engine::SaveFile::Save("VersionKey", 1);
    return 0;
}
