// Layers 0-31 by number and name, and layer masks. Names come from assets/physics.json when
// the physics module loads it; until then the usual built-in names stand.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static const std::string& LayerToName(int layer);  // "" when unnamed or out of range
    static void SetName(int layer, std::string name);
    static void ResetNames();
};

struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Of(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
    constexpr bool Contains(int layer) const { return (value & Of(layer)) != 0; }
};

}  // namespace engine
