/*
 * Rolls the figure by setting its horizontal velocity while the way ahead is free. Entry halves
 * the capsule and turns the figure to the stick, the steps then push along its facing, and exit
 * restores the capsule. A roll that ends on the ground needs m_FinishOnAnimationEnd, since
 * TryExitAbility answers true only off the ground.
 */
#include "player/humanform/RollAbility.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "player/humanform/ThirdPersonEngine.h"
#include "player/humanform/tpPlayerInput.h"

using engine::Vector3;

namespace Varnholt {

void RollAbility::Describe(engine::Schema<RollAbility>& s) {
    ThirdPersonAbility::Describe(s);
    s.Field("speedOnRolling", &RollAbility::speedOnRolling);
    s.Field("m_InputName", &RollAbility::m_InputName);
}

bool RollAbility::TryEnterAbility() {
    if (!m_Engine || !m_Engine->isGrounded) return false;
    tpPlayerInput* input = m_Engine->InputController();
    return input && input->GetButtonDown(m_InputName);
}

void RollAbility::OnEnterAbility() {
    ThirdPersonAbility::OnEnterAbility();
    m_Engine->ScaleCapsule(0.5f);
    tpPlayerInput* input = m_Engine->InputController();
    const Vector3 move = input ? input->RelativeInput() : Vector3::Zero();
    // A stick shorter than 0.001 gives no usable direction, so the roll keeps the present facing.
    if (move.SqrMagnitude() > 1e-6f) transform()->SetRotation(GetRotationFromDirection(move));
}

bool RollAbility::TryExitAbility() {
    return !m_Engine->isGrounded;
}

void RollAbility::OnExitAbility() {
    ThirdPersonAbility::OnExitAbility();
    m_Engine->ScaleCapsule(1);
}

void RollAbility::AddSpeedToRoll() {
    engine::Rigidbody* body = m_Engine->m_Rigidbody.Get();
    const Vector3 along = transform()->forward() * speedOnRolling;
    if (!body || !FreeOnMove(along.Normalized())) return;
    // The vertical speed is kept so that gravity still acts.
    body->SetVelocity(Vector3{along.x, body->velocity().y, along.z});
}

}  // namespace Varnholt
