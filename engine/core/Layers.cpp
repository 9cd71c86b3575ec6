/*
 * Keeps the 32 layer names in a block of the current context, so each context has its own table,
 * starting from the built-in names. Lookups scan or index that table, and GetMask folds several
 * names into one bit mask.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Context.h"

namespace engine {

namespace {
struct LayerNames {
    std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
};
std::array<std::string, 32>& Names() {
    return Context::Current().Get<LayerNames>().names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string kNone;
    return layer >= 0 && layer < 32 ? Names()[static_cast<size_t>(layer)] : kNone;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::ResetNames() {
    auto& n = Names();
    n = {};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    // An unknown name gives -1, for which Of returns 0 and adds no bit. "Default" and "Water" give
    // 1 | 16 = 17.
    for (auto n : names) m |= Of(Layers::NameToLayer(n));
    return m;
}

}  // namespace engine
