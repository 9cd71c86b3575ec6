// Resources: authored files found by path under the asset roots (first root that has the
// file wins), parsed once and cached for the run.
//
// Templates live at "Prefabs/<path>.json", scenes at "scenes/<Name>.json", data assets under
// "data/". A path that names no file answers null; the caller decides how to report it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Json.h"

namespace engine {

// An object template: one object node (with children) that instances are built from.
struct Template {
    std::string path;  // "Prefabs/..." without the extension
    std::string file;  // the file it came from, for messages
    Json node;
};

class Resources {
public:
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& Roots();
    // The first root's file for `relativePath`, if any root has it.
    static std::optional<std::filesystem::path> Locate(std::string_view relativePath);
    // Parsed JSON of a file under the roots, cached; null with `error` filled on failure.
    static const Json* LoadJson(std::string_view relativePath, std::string* error = nullptr);
    // "Prefabs/ManagerContainer (DontDestroy)" -> the template, or null when missing or broken.
    static const Template* LoadTemplate(std::string_view path);
    static void ClearCache();
};

}  // namespace engine
