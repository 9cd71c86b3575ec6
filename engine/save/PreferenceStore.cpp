/*
 * Reads and writes typed preferences through one JsonStore held in the current Context. Getters
 * look the key up and check the stored JSON type before converting, so a mismatch gives a warning
 * and the caller's default, and leaves the stored value alone. Setters return nothing: a failed
 * write is not reported to the caller.
 */
#include "engine/save/PreferenceStore.h"

#include <cmath>
#include <limits>

#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct PreferencesStore {
    JsonStore store{PreferenceStore::kFileName, "preferences"};
};
void WrongType(const std::string& key, const char* asked) {
    Log::Warning(PreferenceStore::Path().string() + ": " + key + ": not " + asked + "; using the default");
}
}  // namespace

JsonStore& PreferenceStore::Store() {
    return Context::Current().Get<PreferencesStore>().store;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    const Json* j = Store().Find(key);
    if (!j) return defaultValue;
    if (!j->is_string()) return WrongType(key, "a string"), defaultValue;
    return j->get<std::string>();
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) {
    const Json* j = Store().Find(key);
    if (!j) return defaultValue;
    // The unsigned case is tested first because a huge value would wrap when read as int64_t:
    // 18446744073709551615 would become -1 and pass. 2147483648 gives the default, and so does
    // 3.0, which is stored as a float.
    if (!j->is_number_integer() || (j->is_number_unsigned() && j->get<uint64_t>() > INT32_MAX) ||
        (!j->is_number_unsigned() && !std::in_range<int>(j->get<int64_t>())))
        return WrongType(key, "a whole number"), defaultValue;
    return j->get<int>();
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    const Json* j = Store().Find(key);
    if (!j) return defaultValue;
    // Whole numbers are accepted too. The range is checked as a double, before narrowing: 1e39 is
    // finite there but beyond float.
    if (!j->is_number() || !std::isfinite(j->get<double>()) ||
        std::fabs(j->get<double>()) > std::numeric_limits<float>::max())
        return WrongType(key, "a number"), defaultValue;
    return j->get<float>();
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) { Store().Put(key, value); }
void PreferenceStore::SetInt(const std::string& key, int value) { Store().Put(key, value); }
void PreferenceStore::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity, so null is stored; HasKey then answers true while GetFloat
    // warns and gives its default.
    Store().Put(key, std::isfinite(value) ? Json(value) : Json(nullptr));
}
bool PreferenceStore::HasKey(const std::string& key) { return Store().Has(key); }
void PreferenceStore::DeleteKey(const std::string& key) { Store().Erase(key); }
void PreferenceStore::DeleteAll() { Store().DeleteFile(); }
std::filesystem::path PreferenceStore::Path() { return Store().Path(); }
void PreferenceStore::Forget() { Store().Forget(); }

}  // namespace engine
