/*
 * Polls an ability for entry or exit, plays its animator state and tests whether the way ahead is
 * free. The poll only sends requests to the engine; Active changes when OnEnterAbility or
 * OnExitAbility is called back. The ability's own step is run by the engine, not by this poll.
 */
#include "player/humanform/ThirdPersonAbility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "player/humanform/AnimatorManager.h"
#include "player/humanform/ThirdPersonEngine.h"

using engine::Quaternion;
using engine::Vector3;

namespace Varnholt {

void ThirdPersonAbility::Awake() {
    // Both are looked up on the ability's own object; without an engine there the poll does
    // nothing.
    m_Engine = owner()->GetComponent<ThirdPersonEngine>();
    m_AnimatorManager = owner()->GetComponent<AnimatorManager>();
    OnEnterAbilityEvent.Resolve(this, owner()->name() + ": OnEnterAbilityEvent");
    OnExitAbilityEvent.Resolve(this, owner()->name() + ": OnExitAbilityEvent");
}

void ThirdPersonAbility::FixedUpdateMe() {
    ThirdPersonEngine* engine = m_Engine.Get();
    if (!engine) return;
    // One request at most per step, so an ability that has just stopped waits for the next poll
    // before it can ask to start again.
    if (Active) {
        AnimatorManager* animator = m_AnimatorManager.Get();
        const bool finished =
            m_FinishOnAnimationEnd && animator && animator->HasFinishedAnimation(m_CurrentStatePlaying);
        if (finished || TryExitAbility()) engine->OnExitActiveAbility(*this);
    } else if (TryEnterAbility()) {
        engine->OnEnterNewAbility(*this);
    }
}

bool ThirdPersonAbility::MayInterrupt(const engine::ArbitratedAbility& active) const {
    return std::any_of(
        IgnoreAbilities.begin(), IgnoreAbilities.end(), [&](const engine::Ref<ThirdPersonAbility>& a) {
            return a.Get() && static_cast<const engine::ArbitratedAbility*>(a.Get()) == &active;
        });
}

void ThirdPersonAbility::OnEnterAbility() {
    // Listeners run before Active is set, so they still see the ability as inactive.
    OnEnterAbilityEvent.Invoke();
    Active = true;
    SetState(GetEnterState(), m_TransitionDuration);
}

void ThirdPersonAbility::OnExitAbility() {
    OnExitAbilityEvent.Invoke();
    Active = false;
    // Forgetting the state lets the next entry play it again; otherwise SetState would take it as
    // already playing and return early.
    m_CurrentStatePlaying.clear();
}

void ThirdPersonAbility::SetState(const std::string& newState) {
    SetState(newState, m_TransitionDuration);
}

void ThirdPersonAbility::SetState(const std::string& newState, float transitionDuration) {
    if (newState == m_CurrentStatePlaying) return;
    if (AnimatorManager* animator = m_AnimatorManager.Get())
        animator->SetAnimatorState(newState, transitionDuration, AnimatorManager::BaseLayerIndex());
    m_CurrentStatePlaying = newState;
}

Quaternion ThirdPersonAbility::GetRotationFromDirection(Vector3 direction, float yawOffset) {
    // Yaw is measured from +z toward +x, so (0, 0, 1) gives 0 and (1, 0, 0) gives 90 degrees. The
    // y part is ignored, which keeps the result upright.
    const float yaw = std::atan2(direction.x, direction.z) * engine::kRad2Deg;
    return Quaternion::Euler(0, yaw + yawOffset, 0);
}

namespace {
// The capsule of the free-way test: from twice the radius up to the height less the radius,
// half as thick as the body's, along `direction` over the step's travel plus a margin.
bool WayIsFree(const ThirdPersonEngine& engine, Vector3 direction, float normalLimit, bool inclusive) {
    const engine::CapsuleCollider* capsule = engine.m_Capsule.Get();
    if (!capsule) return true;
    const Vector3 pos = engine.transform()->position();
    const float r = capsule->radius(), h = capsule->height();
    // A unit direction and a 0.02 s step give 0.27.
    const float distance = direction.SqrMagnitude() * engine::Time::fixedDeltaTime() + 0.25f;
    const auto hits = engine::Physics::CapsuleCastAll(pos + Vector3{0, 2 * r, 0}, pos + Vector3{0, h - r, 0},
                                                      r * 0.5f, direction, distance, engine.m_GroundMask,
                                                      engine::QueryTriggerInteraction::Ignore);
    for (const auto& hit : hits) {
        // A level floor has normal.y 1 and a vertical wall 0, so a smaller value means a steeper
        // surface. The inclusive form also blocks at exactly the limit.
        const bool wall = inclusive ? hit.normal.y <= normalLimit : hit.normal.y < normalLimit;
        // Hits on objects tagged Player do not block, which keeps the figure's own tagged
        // colliders out of the test.
        if (wall && hit.gameObject && !hit.gameObject->CompareTag("Player")) return false;
    }
    return true;
}
}  // namespace

bool ThirdPersonAbility::FreeOnMove(Vector3 direction) const {
    const ThirdPersonEngine* engine = m_Engine.Get();
    if (!engine) return true;
    // The slope limit becomes a normal height: 45 degrees gives about 0.707.
    return WayIsFree(*engine, direction, std::cos(engine->m_MaxAngleSlope * engine::kDeg2Rad), true);
}

bool ThirdPersonAbility::FreeOnMove() const {
    const ThirdPersonEngine* engine = m_Engine.Get();
    if (!engine) return true;
    // The fixed 0.5 is the cosine of 60 degrees, so this form ignores m_MaxAngleSlope and blocks
    // only on surfaces steeper than that.
    return WayIsFree(*engine, engine->transform()->forward(), 0.5f, false);
}

}  // namespace Varnholt
