// Localization: the table of display texts by key and language name, read from
// "data/Localization.json" under the asset roots:
//
//   { "languages": ["English", "日本語", ...],
//     "entries": { "Menu_Start": { "English": "Start", "日本語": "スタート" }, ... } }
//
// The table loads on first use. The current language starts as the first of the list and is
// switched by name at run time; onLanguageChanged then runs (labels that carry a key re-read
// their text). Get answers the key itself for a key the table lacks (or lacks in the current
// language) and logs that once per key and language. Main thread only; the Host's UI module
// resets the table for every host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Localization {
public:
    static constexpr std::string_view kTablePath = "data/Localization.json";

    static const std::vector<std::string>& languages();
    static bool HasLanguage(std::string_view name);
    static const std::string& language();  // empty when the table has no languages
    // False (and nothing changes) for a language the table does not list.
    static bool SetLanguage(std::string_view name);
    static bool HasKey(std::string_view key);
    static std::string Get(std::string_view key);
    static Event<>& onLanguageChanged();

    // Replaces the table (tests, tools); `source` names it in messages. False on a malformed table.
    static bool LoadFromJson(const std::string& text, const std::string& source);
    static void Reset();  // forgets the table and the language; the file is read again on use
};

}  // namespace engine
