// FallAbility: the human figure in the air on its way down. It ends on landing; a landing at
// m_VerticalSpeedToHardLand or faster plays the hard landing first and ends with it.
#pragma once

#include "player/humanform/ThirdPersonAbility.h"

namespace Varnholt {

class FallAbility : public ThirdPersonAbility {
public:
    static void Describe(engine::Schema<FallAbility>& s);

    float m_VerticalSpeedToHardLand = -13;
    std::string m_HardLandState = "Air.Hard Landing";
    bool isHardLand = false;

    bool TryEnterAbility() override;
    bool TryExitAbility() override;
    void OnExitAbility() override;
};

}  // namespace Varnholt
