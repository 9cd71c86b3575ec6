// Private to the physics module: its state in the per-host context (engine/core/Context.h).
// The world a host's PhysicsModule owns, the layer collision matrix and the query default live
// here rather than in statics, so two hosts made one after the other share none of them;
// without a host the fallback context holds them.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Context.h"

namespace engine::detail {

class PhysicsWorldImpl;

// Row n: the layers that collide with layer n.
using LayerMatrix = std::array<uint32_t, 32>;

constexpr LayerMatrix AllLayersCollide() {
    LayerMatrix m{};
    for (uint32_t& row : m) row = 0xFFFFFFFFu;
    return m;
}

struct PhysicsState {
    PhysicsWorldImpl* world = nullptr;  // the host's world, from its creation to its destruction
    LayerMatrix layerMasks = AllLayersCollide();
    bool queriesHitTriggers = true;  // what QueryTriggerInteraction::UseGlobal means
};

inline PhysicsState& State() {
    return Context::Current().Get<PhysicsState>();
}

}  // namespace engine::detail
