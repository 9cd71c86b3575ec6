/*
 * Takes over when the figure is off the ground and moving down, and gives up on touching the
 * ground unless the landing is hard.
 */
#include "player/humanform/FallAbility.h"

#include "engine/physics/Rigidbody.h"
#include "player/humanform/ThirdPersonEngine.h"

namespace Varnholt {

void FallAbility::Describe(engine::Schema<FallAbility>& s) {
    ThirdPersonAbility::Describe(s);
    s.Field("m_VerticalSpeedToHardLand", &FallAbility::m_VerticalSpeedToHardLand);
    s.Field("m_HardLandState", &FallAbility::m_HardLandState);
}

namespace {
float VerticalSpeed(const ThirdPersonEngine& engine) {
    const engine::Rigidbody* body = engine.m_Rigidbody.Get();
    return body ? body->velocity().y : 0;
}
}  // namespace

bool FallAbility::TryEnterAbility() {
    return m_Engine && !m_Engine->isGrounded && VerticalSpeed(*m_Engine) < 0;
}

bool FallAbility::TryExitAbility() {
    if (!m_Engine->isGrounded) return false;
    // Downward speeds are negative, so with the limit at -13 a landing at -15 is hard and one at
    // -10 is not.
    if (VerticalSpeed(*m_Engine) <= m_VerticalSpeedToHardLand) {
        SetState(m_HardLandState, 0.05f);
        isHardLand = true;
        m_UseRootMotion = true;
        return false;
    }
    // The flag outlasts the impact: once the speed is back near zero, it still holds the ability
    // open.
    return !isHardLand;
}

void FallAbility::OnExitAbility() {
    ThirdPersonAbility::OnExitAbility();
    isHardLand = false;
    m_UseRootMotion = false;
}

}  // namespace Varnholt
