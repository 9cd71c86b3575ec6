/*
 * Reads JSON files and takes typed values out of them, reporting bad input through return values
 * and reason texts. ReadJsonFile fetches the bytes with ReadRegularFile and hands them to
 * ParseJson, which limits nesting with JsonDepth before the parser runs. The JsonNumber and
 * JsonString helpers then convert single values, and leave the output as it was when they refuse
 * one.
 */
#include "engine/data/JsonLoad.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

namespace engine {

namespace {
std::string LineAndColumn(std::string_view bytes, size_t at) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is for people.
std::string Plain(const char* what) {
    std::string_view s = what;
    if (!s.empty() && s[0] == '[')
        if (size_t end = s.find("] "); end != std::string_view::npos) s.remove_prefix(end + 2);
    return std::string(s);
}
}  // namespace

// The output holds the whole file only when Ok is returned; a failure during reading can leave
// part of it there. Each error starts with the path and ": ", which ReadJsonFile relies on to cut
// it off.
FileRead ReadRegularFile(const std::filesystem::path& path, std::string& out, std::string& error,
                         std::uintmax_t maxBytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        error = path.string() + ": no such file";
        return FileRead::Missing;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = path.string() + ": not a regular file (a folder or a device)";
        return FileRead::NotAFile;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // When the size cannot be told, the check is passed over and the limit inside the read loop
    // decides.
    if (!ec && size > maxBytes) {
        error = path.string() + ": larger than " + std::to_string(maxBytes >> 20) + " MB";
        return FileRead::TooLarge;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be opened";
        return FileRead::Unreadable;
    }
    out.clear();
    char buf[1 << 16];
    // The last, short block makes read fail yet still delivers bytes, hence the gcount test: 70000
    // bytes arrive as 65536 and then 4464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        out.append(buf, static_cast<size_t>(in.gcount()));
        if (out.size() > maxBytes) {  // grew while being read
            error = path.string() + ": larger than " + std::to_string(maxBytes >> 20) + " MB";
            return FileRead::TooLarge;
        }
    }
    // Reaching the end sets eof and fail but not bad, so this catches real read errors only.
    if (in.bad()) {
        error = path.string() + ": cannot be read";
        return FileRead::Unreadable;
    }
    return FileRead::Ok;
}

// Counts open brackets without parsing. Past the limit it stops at once, returning limit + 1 and
// the offset of the bracket that went too far; otherwise `at` is untouched. Stray closing brackets
// do not take the depth below 0, and mismatched ones are left for the parser to report.
int JsonDepth(std::string_view bytes, int limit, size_t* at) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Brackets inside strings do not count, and an escaped quote does not end the string:
        // "a\"[" adds no depth.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (depth > limit) {
                if (at) *at = i;
                return depth;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

JsonResult ParseJson(std::string_view bytes, const std::string& file) {
    JsonResult r;
    r.file = file;
    size_t at = 0;
    // Checked first, so text nested too deeply is refused before any value is built from it.
    if (JsonDepth(bytes, kMaxJsonDepth, &at) > kMaxJsonDepth) {
        r.reason = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels (" +
                   LineAndColumn(bytes, at) + ")";
        return r;
    }
    try {
        r.value = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& e) {
        r.value = nullptr;
        // Blank text gets its own short reason in place of the parser's message.
        r.reason = bytes.find_first_not_of(" \t\r\n") == std::string_view::npos
                       ? "not valid JSON (empty)"
                       : "not valid JSON (" + Plain(e.what()) + ")";
    }
    return r;
}

JsonResult ReadJsonFile(const std::filesystem::path& path, const std::string& file) {
    std::string bytes, error;
    FileRead read = ReadRegularFile(path, bytes, error);
    if (read != FileRead::Ok) {
        JsonResult r;
        r.file = file.empty() ? path.string() : file;
        // Skips the path and the two characters ": ", so "a.json: no such file" becomes "no such
        // file".
        r.reason = error.substr(path.string().size() + 2);  // the path is in `file`
        r.read = read;
        return r;
    }
    return ParseJson(bytes, file.empty() ? path.string() : file);
}

bool JsonNumber(const Json& j, double& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

bool JsonNumber(const Json& j, float& out) {
    double d = 0;
    // The range is tested before the cast, since converting a double beyond float's range is
    // undefined: 1e39 is refused.
    if (!JsonNumber(j, d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonNumber(const Json& j, int& out) {
    // Unsigned values come first because is_number_integer accepts them too; read as int64_t,
    // 18446744073709551615 would turn into -1 and pass the range test.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(j.get<uint64_t>());
        return true;
    }
    if (j.is_number_integer()) {
        if (!std::in_range<int>(j.get<int64_t>())) return false;
        out = static_cast<int>(j.get<int64_t>());
        return true;
    }
    double d = 0;
    if (!JsonNumber(j, d)) return false;
    // Fractions are cut toward zero, 2.9 to 2 and -2.9 to -2, before the range test, so
    // 2147483647.5 still fits.
    d = std::trunc(d);
    if (d < static_cast<double>(std::numeric_limits<int>::min()) ||
        d > static_cast<double>(std::numeric_limits<int>::max()))
        return false;
    out = static_cast<int>(d);
    return true;
}

// False means only that the key is there with something other than a string, null included. A
// missing key or a non-object gives true and keeps the caller's default in `out`.
bool JsonString(const Json& object, const char* key, std::string& out) {
    if (!object.is_object()) return true;
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace engine
