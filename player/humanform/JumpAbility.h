// JumpAbility: the human figure's jump on the game's Jump button, only in the human state.
// It sets the take-off velocity (and, when moving, turns to the move direction and leaves at
// speedOnJump unless a wall is ahead); while the figure is in the air the left stick pushes
// it along the camera's axes, once per physics step.
#pragma once

#include "engine/physics/Collision.h"
#include "player/humanform/ThirdPersonAbility.h"

namespace Varnholt {

class JumpAbility : public ThirdPersonAbility {
public:
    static void Describe(engine::Schema<JumpAbility>& s);

    float jumpPower = 6;
    float speedOnJump = 7;
    float force = 50000;
    engine::ForceMode forceMode = engine::ForceMode::Force;

    void DoJump(float power);
    void AddVelocityToJump();

    bool TryEnterAbility() override;
    void OnEnterAbility() override;
    bool TryExitAbility() override;
    void OnExitAbility() override;
    void FixedUpdateMe() override;  // the poll, then the air control

private:
    void AirControl(float deltaTime);
};

}  // namespace Varnholt
