#include "engine/save/JsonStore.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/JsonLoad.h"
#include "engine/platform/Application.h"
#include "engine/save/AtomicFile.h"

namespace engine {

JsonStore::JsonStore(std::string fileName, std::string description)
    : fileName_(std::move(fileName)), description_(std::move(description)) {}

std::filesystem::path JsonStore::Path() const {
    return std::filesystem::path(Application::persistentDataPath()) / fileName_;
}

void JsonStore::Forget() {
    loaded_ = false;
    writable_ = true;
    unwritten_ = false;
    doc_ = Json::object();
}

void JsonStore::EnsureLoaded() {
    const std::filesystem::path path = Path();
    if (loaded_ && loadedPath_ == path) return;
    Forget();
    loaded_ = true;
    loadedPath_ = path;

    // A temporary file left by an interrupted write is never the real data: the old file is.
    std::error_code ec;
    const std::string tempPrefix = fileName_ + std::string(kAtomicTempMarker);
    if (std::filesystem::is_directory(path.parent_path(), ec))
        for (const auto& e : std::filesystem::directory_iterator(path.parent_path(), ec))
            if (e.path().filename().string().rfind(tempPrefix, 0) == 0) std::filesystem::remove(e.path(), ec);

    std::string text, readError;
    const FileRead read = ReadRegularFile(path, text, readError);
    if (read == FileRead::Missing) return;
    if (read == FileRead::Unreadable) {
        writable_ = false;
        Log::Warning("cannot read the " + description_ + " " + path.string() +
                     "; starting from defaults, changes will not be written");
        return;
    }
    // Whatever is refused (a folder in its place, too large, not JSON, too deep, not an object)
    // is kept whole beside it for the player to recover, and the store starts empty.
    std::string why;
    if (read != FileRead::Ok) {
        why = readError.substr(path.string().size() + 2);
    } else {
        JsonResult parsed = ParseJson(text, path.string());
        if (parsed.ok() && parsed.value.is_object()) {
            doc_ = std::move(parsed.value);
            return;
        }
        why = parsed.ok() ? "not an object of keys" : parsed.reason;
    }
    std::string error;
    std::filesystem::path aside = MoveAside(path, &error);
    if (aside.empty()) {
        writable_ = false;
        Log::Warning("the " + description_ + " " + path.string() + " cannot be read (" + why + ") and " + error +
                     "; starting from defaults, changes will not be written");
        return;
    }
    Log::Warning("the " + description_ + " " + path.string() + " cannot be read (" + why + "); moved aside as " +
                 aside.string() + "; starting from defaults");
}

const Json* JsonStore::Find(const std::string& key) {
    EnsureLoaded();
    auto it = doc_.find(key);
    return it == doc_.end() ? nullptr : &*it;
}

bool JsonStore::Put(const std::string& key, Json value) {
    EnsureLoaded();
    // The same value again (a scene start re-saving its default) costs no write and no sync.
    if (auto it = doc_.find(key); it != doc_.end() && *it == value && writable_ && !unwritten_) return true;
    doc_[key] = std::move(value);
    return Flush();
}

bool JsonStore::Erase(const std::string& key) {
    EnsureLoaded();
    if (doc_.erase(key) == 0) return true;
    return Flush();
}

bool JsonStore::DeleteFile() {
    EnsureLoaded();
    doc_ = Json::object();
    std::error_code ec;
    std::filesystem::remove(Path(), ec);
    if (ec) {
        Log::Warning("cannot delete the " + description_ + " " + Path().string() + ": " + ec.message());
        return false;
    }
    writable_ = true;  // nothing left to protect
    unwritten_ = false;
    return true;
}

bool JsonStore::Flush() {
    if (!writable_) return false;
    // Strings that are not valid UTF-8 are written with replacement characters, not refused.
    const std::string bytes = doc_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    if (!WriteFileAtomically(Path(), bytes, &error)) {
        Log::Error("cannot write the " + description_ + ": " + error);
        unwritten_ = true;
        return false;
    }
    unwritten_ = false;
    if (!error.empty()) Log::Warning(error);
    return true;
}

}  // namespace engine
