// One JSON object of values under string keys, kept in memory and mirrored to one file in the
// data folder (Application::persistentDataPath()). Shared by the save file and the preference
// store. Main thread only.
//
// - Loaded on first use, and again whenever the data folder changes.
// - Every change rewrites the whole file atomically (AtomicFile.h); keys this program does
//   not know are kept as they were read. Putting the value a key already holds writes nothing
//   (the file has it), unless an earlier write failed: then it writes again.
// - A file that is refused (truncated, not JSON, nested too deep, not an object, too large, or
//   a folder in its place; engine/data/JsonLoad.h) is never overwritten: it is moved aside as
//   "<name>.corrupt-<timestamp>" with a warning naming it, and the store starts empty. If it
//   cannot be moved, changes stay in memory and are not written.
#pragma once

#include <filesystem>
#include <string>

#include "engine/data/Json.h"

namespace engine {

class JsonStore {
public:
    JsonStore(std::string fileName, std::string description);

    const Json* Find(const std::string& key);      // null when the key is absent
    bool Has(const std::string& key) { return Find(key) != nullptr; }
    bool Put(const std::string& key, Json value);  // false when the file could not be written
    bool Erase(const std::string& key);
    bool DeleteFile();                             // the file and every value
    void Forget();                                 // drop the memory; the next use reads the file again

    std::filesystem::path Path() const;
    const std::string& description() const { return description_; }

private:
    void EnsureLoaded();
    bool Flush();

    std::string fileName_;
    std::string description_;  // "save file", "preferences": for messages
    std::filesystem::path loadedPath_;
    bool loaded_ = false;
    bool writable_ = true;
    bool unwritten_ = false;  // the memory holds changes the file lacks (a write failed)
    Json doc_ = Json::object();
};

}  // namespace engine
