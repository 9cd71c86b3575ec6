// Locomotion: the human figure's walk. Active while grounded; every physics step it turns the
// figure toward the camera-relative stick and feeds the forward and turn parameters, and the
// walk animation's root motion moves it. It does not walk into a wall (it still turns).
#pragma once

#include "player/humanform/ThirdPersonAbility.h"

namespace Varnholt {

class Locomotion : public ThirdPersonAbility {
public:
    static void Describe(engine::Schema<Locomotion>& s);

    float m_StationaryTurnSpeed = 180;
    float m_MovingTurnSpeed = 360;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;

    bool TryEnterAbility() override;
    bool TryExitAbility() override;
    void FixedUpdateAbility() override;
};

}  // namespace Varnholt
