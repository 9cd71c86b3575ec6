// ThirdPersonEngine: the human figure's body controller. A rigid body with frozen rotation and
// a capsule, moved by the animator's root motion while the active ability asks for it.
//
// Every physics step (update-loop order, before the abilities on the same object): the ground
// check (a ray down; walkable ground grounds the body, anything else clears it), the vertical
// clamp on the ground or the extra gravity in the air, then the active ability's step. It
// arbitrates between the abilities of its object (one active at a time) and keeps the
// components of m_BehavioursToDisable off while any ability runs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/EventList.h"
#include "engine/kits/thirdperson/AbilityArbiter.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

class tpPlayerInput;

namespace Varnholt {

class ThirdPersonAbility;

class ThirdPersonEngine : public UpdateFromEx {
public:
    static void Describe(engine::Schema<ThirdPersonEngine>& s);
    // Layers 0, 14, 16, 17, 18, 19 and 20.
    static constexpr uint32_t kDefaultGroundMask =
        (1u << 0) | (1u << 14) | (1u << 16) | (1u << 17) | (1u << 18) | (1u << 19) | (1u << 20);

    engine::Ref<tpPlayerInput> m_InputController;
    bool isGrounded = false;
    engine::Vector3 groundNormal = engine::Vector3::Up();
    uint32_t m_GroundMask = kDefaultGroundMask;
    float m_GroundCheckDistance = 0.35f;
    float m_MaxAngleSlope = 45;
    bool m_ApplyExtraGravity = true;
    float m_GravityMultiplier = 2;
    float wallUp = 0.1f;
    engine::EventList<> OnAnyAbilityEnters, OnAnyAbilityExits;
    std::vector<engine::Ref<engine::Component>> m_BehavioursToDisable;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    float _capsuleOriginHeight = 0;
    engine::Vector3 _capsuleOriginCenter;
    bool IsRoutinePlaying = false;
    bool isOtherController = false;

    uint32_t GroundMask() const { return m_GroundMask; }
    void GroundMask(uint32_t mask) { m_GroundMask = mask; }
    float MaxAngleSlope() const { return m_MaxAngleSlope; }
    void MaxAngleSlope(float degrees) { m_MaxAngleSlope = degrees; }
    float groundCheckDistance() const { return groundCheckDistance_; }
    void groundCheckDistance(float d) { groundCheckDistance_ = d; }
    ThirdPersonAbility* ActiveAbility() const;
    tpPlayerInput* InputController() const { return m_InputController.Get(); }

    void OnEnterNewAbility(ThirdPersonAbility& ability);
    void OnExitActiveAbility(ThirdPersonAbility& ability);
    void ScaleCapsule(float scale);

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdateMe() override;

    void GroundCheck();

private:
    void ExtraGravity();
    void OnAnimatorMove(engine::Animator& animator);
    void SwitchBehaviours(bool enabled);

    float groundCheckDistance_ = 0.35f;
    engine::AbilityArbiter arbiter_;
};

}  // namespace Varnholt
