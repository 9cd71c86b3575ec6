/*
 * Turns the stick into two animator parameters and a yaw. The ability starts and stops with the
 * engine's isGrounded, and the engine runs its step while it is active. No velocity is set here,
 * so forward movement rests on the parameters handed to the animator.
 */
#include "player/humanform/Locomotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "player/humanform/AnimatorManager.h"
#include "player/humanform/ThirdPersonEngine.h"
#include "player/humanform/tpPlayerInput.h"

using engine::Vector3;

namespace Varnholt {

void Locomotion::Describe(engine::Schema<Locomotion>& s) {
    ThirdPersonAbility::Describe(s);
    s.Field("m_StationaryTurnSpeed", &Locomotion::m_StationaryTurnSpeed);
    s.Field("m_MovingTurnSpeed", &Locomotion::m_MovingTurnSpeed);
}

bool Locomotion::TryEnterAbility() {
    return m_Engine && m_Engine->isGrounded;
}

bool Locomotion::TryExitAbility() {
    return !m_Engine || !m_Engine->isGrounded;
}

void Locomotion::FixedUpdateAbility() {
    tpPlayerInput* input = m_Engine->InputController();
    Vector3 move = input ? input->RelativeInput() : Vector3::Zero();
    if (move.Magnitude() > 1) move = move.Normalized();
    const Vector3 local = transform()->InverseTransformDirection(move);
    // Signed angle from the facing, in radians: straight ahead or no input gives 0, pure right
    // about 1.57.
    m_TurnAmount = std::atan2(local.x, local.z);
    m_ForwardAmount = (FreeOnMove(move) || !m_Engine->isGrounded) ? local.z : 0;
    // With the defaults, half forward turns at 270; a backward stick is clamped to 0 and gets 180.
    const float turnSpeed =
        std::lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, std::clamp(m_ForwardAmount, 0.0f, 1.0f));
    transform()->Rotate(Vector3{0, m_TurnAmount * turnSpeed * engine::Time::fixedDeltaTime(), 0});
    if (AnimatorManager* animator = m_AnimatorManager.Get()) {
        animator->SetForwardParameter(m_ForwardAmount, 0.1f);
        animator->SetTurnParameter(m_TurnAmount, 0.1f);
    }
}

}  // namespace Varnholt
