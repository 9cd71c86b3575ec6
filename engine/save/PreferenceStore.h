// The preference store: a few strings and numbers by key, kept apart from the save file in
// "prefs.json" in the data folder. Same guarantees as the save file (JsonStore.h): atomic
// writes, an unreadable file moved aside, unknown keys kept. A value of another type than the
// one asked for reads as the default. Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include "engine/save/JsonStore.h"

namespace engine {

class PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.json";

    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();  // removes the file
    static std::filesystem::path Path();
    static void Forget();  // drops what is held in memory

private:
    static JsonStore& Store();
};

}  // namespace engine
