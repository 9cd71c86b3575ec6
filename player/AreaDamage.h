// AreaDamage: the deer's explosions. The row's effect plays at the centre and the row's full
// damage (no halving, maximum power, interval or blow-off) goes to every destructible object
// or enemy hit box among the first 16 colliders in the sphere, on layers 0, 18 and 19.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "framework/Enums.h"

class AreaDamage : public engine::Component {
public:
    static constexpr uint32_t layerMask = (1u << 0) | (1u << 18) | (1u << 19);
    static constexpr int kMaxTargets = 16;

    static void DamageFromDeer(DAttackType dAttackType, float radius, engine::Vector3 position);
};
