/*
 * Answers text lookups from a table held in the current Context, so each context has its own
 * table, language and log memory. Lookups go through Loaded, which reads the file on first need
 * and then leaves the state alone. LoadFromJson puts a parsed table in place directly and marks it
 * loaded, so the file is not read over it. Reset returns the state to unloaded.
 */
#include "engine/data/Localization.h"

#include <map>
#include <set>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/JsonLoad.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {
struct State {
    bool loaded = false;
    std::vector<std::string> languages;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> entries;
    std::string current;
    std::set<std::string> reported;  // "language\nkey" already logged as missing
    Event<> changed;
};
State& S() {
    return Context::Current().Get<State>();
}

// Fills only the languages and entries. A table refused for its "languages" leaves `s` untouched,
// because the clears come after that check. Items of the wrong type are skipped, and a missing
// "entries" still succeeds with no texts.
bool Parse(const Json& j, const std::string& source, State& s) {
    if (!j.is_object() || !j.contains("languages") || !j["languages"].is_array()) {
        Log::Warning(source + ": a localisation table needs a \"languages\" list");
        return false;
    }
    s.languages.clear();
    s.entries.clear();
    for (const auto& l : j["languages"])
        if (l.is_string()) s.languages.push_back(l.get<std::string>());
    if (j.contains("entries") && j["entries"].is_object())
        for (auto it = j["entries"].begin(); it != j["entries"].end(); ++it) {
            if (!it.value().is_object()) {
                Log::Warning(source + ": entries: " + it.key() + ": expected an object of texts by language");
                continue;
            }
            // The row is made before its texts are checked, so a key without any string text still
            // counts for HasKey, while Get falls back to the key.
            auto& row = s.entries[it.key()];
            for (auto t = it.value().begin(); t != it.value().end(); ++t)
                if (t.value().is_string()) row[t.key()] = t.value().get<std::string>();
        }
    return true;
}

State& Loaded() {
    State& s = S();
    if (s.loaded) return s;
    // Set before the read, so a missing or broken file is tried and logged once, not on every
    // lookup.
    s.loaded = true;
    std::string error;
    const Json* j = Resources::LoadJson(Localization::kTablePath, &error);
    if (!j) {
        Log::Warning(std::string(Localization::kTablePath) + ": no localisation table (" + error + ")");
        return s;
    }
    if (Parse(*j, std::string(Localization::kTablePath), s) && !s.languages.empty()) s.current = s.languages.front();
    return s;
}
}  // namespace

const std::vector<std::string>& Localization::languages() { return Loaded().languages; }

bool Localization::HasLanguage(std::string_view name) {
    for (const auto& l : Loaded().languages)
        if (l == name) return true;
    return false;
}

const std::string& Localization::language() { return Loaded().current; }

bool Localization::SetLanguage(std::string_view name) {
    State& s = Loaded();
    if (!HasLanguage(name)) return false;
    if (s.current == name) return true;
    s.current = std::string(name);
    s.changed();
    return true;
}

bool Localization::HasKey(std::string_view key) { return Loaded().entries.count(key) > 0; }

std::string Localization::Get(std::string_view key) {
    State& s = Loaded();
    auto row = s.entries.find(key);
    if (row != s.entries.end()) {
        auto t = row->second.find(s.current);
        if (t != row->second.end()) return t->second;
    }
    std::string id = s.current + "\n" + std::string(key);
    if (s.reported.insert(id).second)
        Log::Warning("localisation: no text for key \"" + std::string(key) + "\" in " +
                     (s.current.empty() ? std::string("(no language)") : s.current));
    return std::string(key);
}

// Uses S rather than Loaded: subscribing does not trigger the file read.
Event<>& Localization::onLanguageChanged() { return S().changed; }

bool Localization::LoadFromJson(const std::string& text, const std::string& source) {
    State& s = S();
    JsonResult parsed = ParseJson(text, source);
    if (!parsed.ok()) {
        Log::Warning(parsed.error());
        return false;
    }
    // Parsed into a separate State so that a malformed table leaves the one in use intact.
    State fresh;
    if (!Parse(parsed.value, source, fresh)) return false;
    s.loaded = true;
    s.languages = std::move(fresh.languages);
    s.entries = std::move(fresh.entries);
    s.reported.clear();
    std::string before = s.current;
    // HasLanguage goes through Loaded, so `loaded` must already be set here. With "B" current and
    // a new list of "A", "C", the language becomes "A" and the event runs; if "B" is still listed
    // it stays and no event runs.
    if (!HasLanguage(s.current)) s.current = s.languages.empty() ? std::string() : s.languages.front();
    if (s.current != before) s.changed();
    return true;
}

void Localization::Reset() {
    State& s = S();
    s.loaded = false;
    s.languages.clear();
    s.entries.clear();
    s.current.clear();
    s.reported.clear();
    s.changed.Clear();
}

}  // namespace engine
