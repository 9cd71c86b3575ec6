// The one way JSON from outside the program is read: files under the asset folders, the save
// and preference files, input scripts. Every step reports instead of throwing, and each error
// names the file and the place:
//
// - only a regular file is read (a folder or a device is refused) and only up to a size cap;
// - a document nested deeper than kMaxJsonDepth is refused before it is parsed, so nothing
//   recursive (copying, writing, destroying, building objects from it) ever sees one;
// - numbers are converted only when they fit the type asked for (JsonNumber).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/data/Json.h"

namespace engine {

inline constexpr int kMaxJsonDepth = 256;
inline constexpr std::uintmax_t kMaxJsonFileBytes = std::uintmax_t{64} << 20;

enum class FileRead { Ok, Missing, NotAFile, TooLarge, Unreadable };

// Reads a whole regular file of at most `maxBytes`. Anything else fills `error` with the path
// and the reason.
FileRead ReadRegularFile(const std::filesystem::path& path, std::string& out, std::string& error,
                         std::uintmax_t maxBytes = kMaxJsonFileBytes);

struct JsonResult {
    Json value;          // null unless ok()
    std::string file;    // as named in messages
    std::string reason;  // empty when parsed: "not valid JSON (line 3, column 7: ...)"
    FileRead read = FileRead::Ok;

    bool ok() const { return reason.empty(); }
    std::string error() const { return file + ": " + reason; }
};

// Parses `bytes`, refusing documents nested deeper than kMaxJsonDepth.
JsonResult ParseJson(std::string_view bytes, const std::string& file);
// ReadRegularFile, then ParseJson; `file` names it in messages (the path when empty).
JsonResult ReadJsonFile(const std::filesystem::path& path, const std::string& file = {});

// The depth of the deepest list or object in `bytes`, stopping at the first place deeper than
// `limit` (its byte offset goes to `at`). Strings are skipped; the rest is not checked.
int JsonDepth(std::string_view bytes, int limit, size_t* at = nullptr);

// Checked conversions: false (and `out` untouched) when the value is not a number or does not
// fit. A whole-number type takes any number that fits, dropping a fraction.
bool JsonNumber(const Json& j, float& out);
bool JsonNumber(const Json& j, double& out);
bool JsonNumber(const Json& j, int& out);

// The string member `key` of `object` into `out`: true when absent (`out` kept) or a string,
// false when it holds another type.
bool JsonString(const Json& object, const char* key, std::string& out);

}  // namespace engine
