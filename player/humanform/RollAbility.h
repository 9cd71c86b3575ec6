// RollAbility: a quick forward roll on a latched platform button while grounded, on a capsule
// of half height (so the figure rolls under low things); the capsule is whole again after.
#pragma once

#include "player/humanform/ThirdPersonAbility.h"

namespace Varnholt {

class RollAbility : public ThirdPersonAbility {
public:
    static void Describe(engine::Schema<RollAbility>& s);

    float speedOnRolling = 8;
    std::string m_InputName = "Fire3";

    void AddSpeedToRoll();

    bool TryEnterAbility() override;
    void OnEnterAbility() override;
    void FixedUpdateAbility() override { AddSpeedToRoll(); }
    bool TryExitAbility() override;
    void OnExitAbility() override;
};

}  // namespace Varnholt
