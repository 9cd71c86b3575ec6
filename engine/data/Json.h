// The engine's JSON value type (nlohmann-json), used for scenes, templates and data assets.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;
}
