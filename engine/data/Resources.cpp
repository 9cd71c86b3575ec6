/*
 * Maps relative paths to files under an ordered list of roots and keeps what was parsed in the
 * current Context. LoadTemplate builds on LoadJson, so a template's document is held in both
 * caches. Only successes are stored: a path that failed is looked up on disk again at the next
 * request.
 */
#include "engine/data/Resources.h"

#include <map>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/JsonLoad.h"

namespace engine {

namespace {
struct Cache {
    std::vector<std::filesystem::path> roots;
    std::map<std::string, std::unique_ptr<Json>, std::less<>> json;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
};
Cache& C() {
    return Context::Current().Get<Cache>();
}
}  // namespace

void Resources::SetRoots(std::vector<std::filesystem::path> roots) {
    C().roots = std::move(roots);
    // The same relative path can name another file under the new roots, so nothing cached may
    // survive the change.
    ClearCache();
}

const std::vector<std::filesystem::path>& Resources::Roots() { return C().roots; }

std::optional<std::filesystem::path> Resources::Locate(std::string_view relativePath) {
    for (const auto& root : C().roots) {
        std::filesystem::path p = root / std::filesystem::path(relativePath);
        // With an error code the check does not throw; a root that cannot be examined just counts
        // as not having the file.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

const Json* Resources::LoadJson(std::string_view relativePath, std::string* error) {
    Cache& c = C();
    if (auto it = c.json.find(relativePath); it != c.json.end()) return it->second.get();
    auto path = Locate(relativePath);
    if (!path) {
        if (error) *error = std::string(relativePath) + ": no such file under the asset folders";
        return nullptr;
    }
    JsonResult parsed = ReadJsonFile(*path);
    if (!parsed.ok()) {
        if (error) *error = parsed.error();
        return nullptr;
    }
    auto owned = std::make_unique<Json>(std::move(parsed.value));
    // Taken before the move below, which leaves `owned` null.
    const Json* out = owned.get();
    c.json.emplace(std::string(relativePath), std::move(owned));
    return out;
}

const Template* Resources::LoadTemplate(std::string_view path) {
    Cache& c = C();
    if (auto it = c.templates.find(path); it != c.templates.end()) return it->second.get();
    std::string file = std::string(path) + ".json";
    std::string error;
    const Json* j = LoadJson(file, &error);
    if (!j) {
        // A missing file is left for the caller to report. It is recognised by the wording
        // LoadJson uses, so the two texts must change together.
        if (!error.empty() && error.find("no such file") == std::string::npos) Log::Error(error);
        return nullptr;
    }
    if (!j->is_object()) {
        Log::Error(file + ": a template is one object node");
        return nullptr;
    }
    auto t = std::make_unique<Template>();
    t->path = std::string(path);
    t->file = file;
    t->node = *j;
    const Template* out = t.get();
    c.templates.emplace(std::string(path), std::move(t));
    return out;
}

// Ends the life of every pointer LoadJson and LoadTemplate have handed out, including the template
// nodes that a SceneBuilder still needs until its Finish.
void Resources::ClearCache() {
    C().json.clear();
    C().templates.clear();
}

}  // namespace engine
