// The save file: typed values under string keys in one JSON file, "save.json" in the data
// folder. Values go through the field reflection of engine/data/Schema.h, so anything a
// component field can hold can be saved: numbers, flags, strings, enumerations (as their
// numbers), lists, maps (keys other than strings as [key, value] pairs) and described records.
//
// Every Save that changes a value rewrites the file atomically (saving the value a key holds
// writes nothing). Load answers the default when the key is absent or its value does not read
// as the asked type (with a warning; the stored value is left as it is). An unreadable file is
// moved aside and the game starts from defaults (JsonStore.h). Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "engine/save/JsonStore.h"

namespace engine {

class SaveFile {
public:
    static constexpr const char* kFileName = "save.json";

    // A record's fields that this program does not know (a newer version wrote them) are kept.
    template <class T>
    static bool Save(const std::string& key, const T& value) {
        Json j;
        Codec<T>::Write(value, j, WriteContext{});
        if constexpr (Described<T>) {
            const Json* old = Store().Find(key);
            if (old && old->is_object() && j.is_object()) {
                Json merged = *old;
                merged.update(j);
                j = std::move(merged);
            }
        }
        return Store().Put(key, std::move(j));
    }

    // Fields a stored record lacks keep the values they have in `defaultValue`.
    template <class T>
    static T Load(const std::string& key, const T& defaultValue) {
        const Json* j = Store().Find(key);
        if (!j) return defaultValue;
        std::vector<std::string> errors;
        ReadContext ctx;
        ctx.file = Path().string();
        ctx.where = key;
        ctx.errors = &errors;
        ctx.quiet = true;
        T value = defaultValue;
        if (!Codec<T>::Read(*j, value, ctx) || !errors.empty()) {
            Log::Warning(errors.empty() ? ctx.file + ": " + key + ": unreadable value; using the default"
                                        : errors.front() + "; using the default");
            return defaultValue;
        }
        return value;
    }

    static bool KeyExists(const std::string& key) { return Store().Has(key); }
    static bool DeleteKey(const std::string& key) { return Store().Erase(key); }
    static bool DeleteFile() { return Store().DeleteFile(); }
    static std::filesystem::path Path() { return Store().Path(); }
    // Drops what is held in memory (a new Host, a test that changed the file).
    static void Forget() { Store().Forget(); }

private:
    static JsonStore& Store();
};

}  // namespace engine
