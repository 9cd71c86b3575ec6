/*
 * Launches the human figure and lets the stick push it while it is in the air. Entering needs the
 * button, the ground and the Human state; it sets the velocity directly, and FixedUpdateMe then
 * adds a force relative to the camera until the ground is reached.
 */
#include "player/humanform/JumpAbility.h"

#include "audio/SoundManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "input/InputUtility.h"
#include "player/VorrelManager.h"
#include "player/humanform/ThirdPersonEngine.h"
#include "player/humanform/tpPlayerInput.h"

using engine::Vector3;

namespace Varnholt {

void JumpAbility::Describe(engine::Schema<JumpAbility>& s) {
    ThirdPersonAbility::Describe(s);
    s.Field("jumpPower", &JumpAbility::jumpPower);
    s.Field("speedOnJump", &JumpAbility::speedOnJump);
    s.Field("force", &JumpAbility::force);
    s.Field("forceMode", &JumpAbility::forceMode);
}

bool JumpAbility::TryEnterAbility() {
    return InputUtility::GetButton("Jump") && m_Engine && m_Engine->isGrounded &&
           VorrelManager::StateEquals(DSTATE::Human);
}

void JumpAbility::OnEnterAbility() {
    tpPlayerInput* input = m_Engine->InputController();
    const Vector3 move = input ? input->RelativeInput() : Vector3::Zero();
    const bool standing = move.SqrMagnitude() < 1e-6f;
    // The order matters: the upward speed is set first and AddVelocityToJump keeps it, and the
    // figure is turned first because that method reads its forward direction.
    DoJump(jumpPower);
    if (!standing) {
        transform()->SetRotation(GetRotationFromDirection(move));
        AddVelocityToJump();
    }
    m_Engine->groundCheckDistance(0.01f);
    // Cleared by hand because TryExitAbility reads this flag and could otherwise end the jump at
    // once.
    m_Engine->isGrounded = false;
    ThirdPersonAbility::OnEnterAbility();
}

bool JumpAbility::TryExitAbility() {
    return m_Engine->isGrounded && !m_UseRootMotion;
}

void JumpAbility::OnExitAbility() {
    ThirdPersonAbility::OnExitAbility();
    m_UseRootMotion = m_UseRotationRootMotion = m_UseVerticalRootMotion = false;
}

void JumpAbility::DoJump(float power) {
    if (engine::Rigidbody* body = m_Engine ? m_Engine->m_Rigidbody.Get() : nullptr) {
        Vector3 v = body->velocity();
        // Replaces the vertical speed instead of adding to it: at -2 with a power of 5 the figure
        // leaves at 5, not 3.
        v.y = power;
        body->SetVelocity(v);
    }
    SoundManager::PlaySound(3);
}

void JumpAbility::AddVelocityToJump() {
    engine::Rigidbody* body = m_Engine ? m_Engine->m_Rigidbody.Get() : nullptr;
    const Vector3 along = transform()->forward() * speedOnJump;
    // With the way blocked, the horizontal speed stays as it was and only the upward part of the
    // jump acts.
    if (!body || !FreeOnMove(along)) return;
    body->SetVelocity(Vector3{along.x, body->velocity().y, along.z});
}

void JumpAbility::FixedUpdateMe() {
    ThirdPersonAbility::FixedUpdateMe();
    // Once per physics step, so the push does not grow with the frame rate.
    AirControl(engine::Time::fixedDeltaTime());
}

void JumpAbility::AirControl(float deltaTime) {
    ThirdPersonEngine* engine = m_Engine.Get();
    engine::Rigidbody* body = engine ? engine->m_Rigidbody.Get() : nullptr;
    const engine::Camera* cam = engine::Camera::main();
    if (!body || engine->isGrounded || !cam) return;
    const engine::Vector2 stick = InputUtility::LeftStick();
    const engine::Transform* c = cam->transform();
    // With the stick at (0, 1), a force of 10 and a step of 0.02, the push is 0.2 along the
    // camera's forward, including any tilt it has.
    const Vector3 push = (c->forward() * stick.y + c->right() * stick.x) * force * deltaTime;
    body->AddForce(push, forceMode);
}

}  // namespace Varnholt
