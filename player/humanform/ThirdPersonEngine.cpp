/*
 * Drives the figure's rigid body and passes control to the active ability. Awake gathers the
 * components and connects the arbiter and the animator to this object. Each physics step then
 * refreshes the ground state, corrects the vertical speed and runs the active ability, while the
 * animator's move callback turns root motion into velocity. Abilities reach the arbiter through
 * the enter and exit requests here, and they read isGrounded from the last ground check.
 */
#include "player/humanform/ThirdPersonEngine.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/kits/thirdperson/GroundProbe.h"
#include "engine/kits/thirdperson/RootMotionDrive.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "player/humanform/ThirdPersonAbility.h"
#include "player/humanform/tpPlayerInput.h"

using engine::Quaternion;
using engine::Vector3;

namespace Varnholt {

void ThirdPersonEngine::Describe(engine::Schema<ThirdPersonEngine>& s) {
    UpdateFromEx::Describe(s);
    s.Field("m_GroundMask", &ThirdPersonEngine::m_GroundMask);
    s.Field("m_GroundCheckDistance", &ThirdPersonEngine::m_GroundCheckDistance);
    s.Field("m_MaxAngleSlope", &ThirdPersonEngine::m_MaxAngleSlope);
    s.Field("m_ApplyExtraGravity", &ThirdPersonEngine::m_ApplyExtraGravity);
    s.Field("m_GravityMultiplier", &ThirdPersonEngine::m_GravityMultiplier);
    s.Field("wallUp", &ThirdPersonEngine::wallUp);
    s.Field("OnAnyAbilityEnters", &ThirdPersonEngine::OnAnyAbilityEnters);
    s.Field("OnAnyAbilityExits", &ThirdPersonEngine::OnAnyAbilityExits);
    s.Field("m_BehavioursToDisable", &ThirdPersonEngine::m_BehavioursToDisable);
}

ThirdPersonAbility* ThirdPersonEngine::ActiveAbility() const {
    // The arbiter holds a plain component, so the cast recovers the ability; with nothing active
    // the result is null.
    return dynamic_cast<ThirdPersonAbility*>(arbiter_.activeComponent());
}

void ThirdPersonEngine::Awake() {
    engine::SceneObject* self = owner();
    m_InputController = self->GetComponent<tpPlayerInput>();
    m_Rigidbody = self->GetComponent<engine::Rigidbody>();
    m_Animator = self->GetComponent<engine::Animator>();
    m_Capsule = self->GetComponent<engine::CapsuleCollider>();
    // The untouched size is kept because ScaleCapsule works from it, not from the current size.
    if (engine::CapsuleCollider* capsule = m_Capsule.Get()) {
        _capsuleOriginHeight = capsule->height();
        _capsuleOriginCenter = capsule->center();
    }
    IsRoutinePlaying = false;
    // The working distance starts from the setting and is shortened while the body rises; the
    // setting itself stays unchanged.
    groundCheckDistance_ = m_GroundCheckDistance;
    if (engine::Rigidbody* body = m_Rigidbody.Get())
        body->SetConstraints(body->constraints() | engine::kFreezeRotation);
    // The animal kit's controller drives its own body and gravity.
    isOtherController = self->GetComponent<engine::AnimalController>() != nullptr;
    OnAnyAbilityEnters.Resolve(this, self->name() + ": ThirdPersonEngine.OnAnyAbilityEnters");
    OnAnyAbilityExits.Resolve(this, self->name() + ": ThirdPersonEngine.OnAnyAbilityExits");
    arbiter_.switchBehaviours = [this](bool on) { SwitchBehaviours(on); };
    arbiter_.onAnyEnter += [this] { OnAnyAbilityEnters.Invoke(); };
    arbiter_.onAnyExit += [this] { OnAnyAbilityExits.Invoke(); };
    if (engine::Animator* animator = m_Animator.Get())
        animator->SetMoveHandler([this](engine::Animator& a) { OnAnimatorMove(a); });
}

void ThirdPersonEngine::OnDestroy() {
    // The handler captures this object, so it must be taken off before the object goes away.
    if (engine::Animator* animator = m_Animator.Get()) animator->SetMoveHandler({});
}

void ThirdPersonEngine::SwitchBehaviours(bool enabled) {
    for (auto& c : m_BehavioursToDisable)
        if (engine::Component* component = c.Get()) component->SetEnabled(enabled);
}

void ThirdPersonEngine::OnEnterNewAbility(ThirdPersonAbility& ability) {
    // The same object is passed twice, once as the component and once as the arbitrated ability.
    arbiter_.RequestEnter(ability, ability);
}

void ThirdPersonEngine::OnExitActiveAbility(ThirdPersonAbility& ability) {
    arbiter_.RequestExit(ability);
}

void ThirdPersonEngine::ScaleCapsule(float scale) {
    engine::CapsuleCollider* capsule = m_Capsule.Get();
    if (!capsule) return;
    // Centre and height shrink together so the feet stay put: height 1.8 with centre 0.9 becomes
    // 0.9 with 0.45, and the bottom is at 0 both times. Repeated calls do not add up, and a scale
    // of 1 restores the original.
    capsule->SetCenter(_capsuleOriginCenter * scale);
    capsule->SetHeight(_capsuleOriginHeight * scale);
}

void ThirdPersonEngine::FixedUpdateMe() {
    // The check comes first so that the velocity correction and the ability below use this step's
    // ground state.
    GroundCheck();
    engine::Rigidbody* body = m_Rigidbody.Get();
    if (!isOtherController && body) {
        if (isGrounded) {
            if (body->useGravity()) {
                Vector3 v = body->velocity();
                // On the ground any upward speed is removed and a fall is held to 50, so a bump
                // does not throw the body up. With gravity switched off the velocity is left
                // alone.
                v.y = std::clamp(v.y, -50.0f, 0.0f);
                body->SetVelocity(v);
            }
        } else {
            ExtraGravity();
        }
    }
    if (ThirdPersonAbility* active = ActiveAbility()) active->FixedUpdateAbility();
}

void ThirdPersonEngine::GroundCheck() {
    engine::Transform* t = transform();
    // The probe starts 0.1 above the position so that it begins over the surface the feet rest on;
    // a distance of 0.35 then reaches 0.25 below it.
    const engine::GroundProbe probe = engine::ProbeGround(
        t->position() + Vector3{0, 0.1f, 0}, groundCheckDistance_, m_GroundMask, m_MaxAngleSlope);
    if (probe.hit) {
        const float yaw = t->eulerAngles().y;
        if (probe.steep) {
            // Lean into a wall-like slope; holding forward edges up it.
            const float pitch = Quaternion::LookRotation(probe.hitNormal).EulerAngles().x;
            t->SetRotation(Quaternion::Euler(pitch, yaw, 0));
            if (std::abs(engine::Input::GetAxisRaw("Vertical")) > 0.5f)
                t->SetPosition(t->position() + t->forward() * wallUp);
        } else {
            // On ground that is not steep, pitch and roll left from a lean are dropped and the yaw
            // is kept.
            t->SetRotation(Quaternion::Euler(0, yaw, 0));
        }
    }
    groundNormal = probe.normal;
    // No walkable ground under the body: it is in the air, so walking off an edge falls and
    // cannot jump again until it lands.
    isGrounded = probe.walkable;
}

void ThirdPersonEngine::ExtraGravity() {
    engine::Rigidbody* body = m_Rigidbody.Get();
    // With gravity off no extra pull is added, and the full check distance returns so that ground
    // can be found again.
    if (!body->useGravity()) {
        groundCheckDistance_ = m_GroundCheckDistance;
        return;
    }
    if (!m_ApplyExtraGravity) return;
    const Vector3 g = engine::Physics::gravity();
    // The body already receives g once, so only the difference is added: a multiplier of 2 adds
    // one more g. Multiplying by mass makes the acceleration the same for any mass.
    body->AddForce((g * m_GravityMultiplier - g) * body->mass());
    // While rising at 2 or more, the probe ends about 0.09 above the position, so the ground just
    // left does not ground the body again. Below that speed the full distance is back for landing.
    groundCheckDistance_ = body->velocity().y < 2 ? m_GroundCheckDistance : 0.01f;
}

void ThirdPersonEngine::OnAnimatorMove(engine::Animator& animator) {
    ThirdPersonAbility* active = ActiveAbility();
    engine::Rigidbody* body = m_Rigidbody.Get();
    if (!active || !body) return;
    engine::RootMotionSettings settings{active->UseRootMotion(), active->UseRotationRootMotion(),
                                        active->UseVerticalRootMotion(), active->RootMotionMultiplier()};
    // The current velocity goes in and is changed in place; a false result leaves the body as it
    // was.
    Vector3 velocity = body->velocity();
    if (!engine::RootMotionVelocity(settings, animator.deltaPosition(), engine::Time::deltaTime(),
                                    engine::Time::fixedDeltaTime(), velocity))
        return;
    body->SetVelocity(velocity);
    // Multiplying on the right applies the animation's turn in the figure's own axes.
    if (settings.useRotation) transform()->SetRotation(transform()->rotation() * animator.deltaRotation());
}

}  // namespace Varnholt
