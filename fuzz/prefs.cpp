// The settings file: values read, then one written (the file is rewritten).
#include "engine/save/PreferenceStore.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::Environment();
    std::filesystem::remove_all(e.data);
    fuzz::WriteFile(e.data / engine::PreferenceStore::kFileName, data, size);
    engine::PreferenceStore::Forget();
    engine::PreferenceStore::GetString("LoadScene");
    engine::PreferenceStore::GetFloat("CameraSpeed", 1);
    engine::PreferenceStore::GetInt("Quality");
    engine::PreferenceStore::SetInt("Quality", 1);
    return 0;
}
