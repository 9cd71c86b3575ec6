/*
 * Flies a vehicle by forces on its rigidbody, one physics step at a time. While IsEnabled is set,
 * FixedUpdateMe either climbs or lets InputCheck turn buttons and stick into lift and hMove, then
 * applies lift, turn and thrust and finally sets the roll. startTime must be set when flight
 * begins, because the climb is measured from it.
 */
#include "world/DVehicleFly.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "input/InputUtility.h"

using engine::Vector3;

void DVehicleFly::Describe(engine::Schema<DVehicleFly>& s) {
    UpdateFromEx::Describe(s);
    s.Field("TurnForce", &DVehicleFly::TurnForce);
    s.Field("ForwardForce", &DVehicleFly::ForwardForce);
    s.Field("ForwardTiltForce", &DVehicleFly::ForwardTiltForce);
    s.Field("TurnTiltForce", &DVehicleFly::TurnTiltForce);
    s.Field("EffectiveHeight", &DVehicleFly::EffectiveHeight);
    s.Field("turnTiltForcePercent", &DVehicleFly::turnTiltForcePercent);
    s.Field("turnForcePercent", &DVehicleFly::turnForcePercent);
    s.Field("upTime", &DVehicleFly::upTime);
    s.Field("liftPower", &DVehicleFly::liftPower);
}

void DVehicleFly::Start() {
    myRigidbody = GetComponent<engine::Rigidbody>();
}

void DVehicleFly::StartUp() {
    startTime = static_cast<float>(engine::Time::time());
}

void DVehicleFly::InputCheck() {
    const float fd = engine::Time::fixedDeltaTime();
    // Gives one step back toward zero, used for an axis the stick is not pushing.
    auto toward0 = [fd](float v) { return v > 0 ? -fd : (v < 0 ? fd : 0.0f); };
    float stepX = toward0(hMove.x);
    float stepY = toward0(hMove.y);
    lift = 0;
    if (InputUtility::GetButton("Jump")) {
        lift = 1;
        _engineForce += 1;
    }
    // Tested after Jump so that its lift overrides; the engine force never drops below zero.
    if (InputUtility::GetButton("Human")) {
        _engineForce = std::max(0.0f, _engineForce - 1);
        lift = -1;
    }
    const engine::Vector2 stick = InputUtility::LeftStick();
    // Past half travel the stick replaces the return step. At a 0.02 s step, hMove goes from 0 to
    // 1 in 50 steps.
    if (stick.y > 0.5f) stepY = fd;
    if (stick.y < -0.5f) stepY = -fd;
    if (stick.x < -0.5f) stepX = -fd;
    if (stick.x > 0.5f) stepX = fd;
    hMove.x = std::clamp(hMove.x + stepX, -1.0f, 1.0f);
    hMove.y = std::clamp(hMove.y + stepY, -1.0f, 1.0f);
}

void DVehicleFly::FixedUpdateMe() {
    engine::Rigidbody* rb = myRigidbody.Get();
    if (!IsEnabled || !rb) return;
    const float fd = engine::Time::fixedDeltaTime();
    if (static_cast<float>(engine::Time::time()) - startTime > upTime)
        InputCheck();
    else
        lift = 1;  // the automatic climb
    // VelocityChange ignores mass: 50 * 1 * 0.02 adds 1 unit of upward speed per step.
    rb->AddForce(Vector3::Up() * (liftPower * lift * fd), engine::ForceMode::VelocityChange);

    // Forward motion blends in a weaker turn: with x = 1 and the default 1.5, y = 1 gives 0.5,
    // while y = 0 or reverse gives the full 1.
    const float turn = engine::math::Lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::fabs(hMove.y)),
                                          std::max(0.0f, hMove.y));
    // Closes a fraction of the gap each step, 0.02 * 3 = 0.06 by default, so turning builds up
    // gradually.
    hTurn = engine::math::Lerp(hTurn, TurnForce * turn, fd * TurnForce);
    engine::Transform* t = transform();
    rb->AddTorque(t->rotation() * Vector3{0, hTurn * rb->mass(), 0});
    rb->AddRelativeForce({0, 0, hMove.y * ForwardForce * rb->mass()});

    const float dt = engine::Time::deltaTime();
    hTilt.x = engine::math::Lerp(hTilt.x, hMove.x * TurnTiltForce, dt);
    hTilt.y = engine::math::Lerp(hTilt.y, hMove.y * ForwardTiltForce, dt);
    // Pitch is forced to zero and roll to the eased tilt, discarding what physics did to them; yaw
    // is kept, so the torque still steers. Full right eases toward a roll of -30.
    t->SetLocalEulerAngles({0, t->localEulerAngles().y, -hTilt.x});
}
