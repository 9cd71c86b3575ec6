// Small components that tune vehicle bodies: a speed cap, a moved centre of mass with an
// optional steady lift, a spinning rotor, and the tyres a flying car folds away.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

class SpeedLimitter : public UpdateFromEx {
public:
    static void Describe(engine::Schema<SpeedLimitter>& s);
    float MaxMagnitude = 100;
    std::vector<engine::Ref<engine::Rigidbody>> RigidbodyList;
    void FixedUpdateMe() override;
};

class CenterOfMass : public UpdateFromEx {
public:
    static void Describe(engine::Schema<CenterOfMass>& s);
    engine::Vector3 center{0, -0.2f, 0};
    engine::Ref<engine::Rigidbody> rb;
    float forceUp = 0;
    void Start() override;
    void FixedUpdateMe() override;
};

class HeliRotor : public UpdateFromEx {
public:
    static void Describe(engine::Schema<HeliRotor>& s);
    engine::Vector3 rotateVector{0, 300, 0};  // degrees per second, local axes
    void UpdateMe() override;
};

class VehicleTire : public engine::Component {
public:
    static void Describe(engine::Schema<VehicleTire>& s);
    std::vector<engine::Ref<engine::Transform>> Tires;  // empty: every direct child
    float TargetAngle = -70;
    float duration = 1;
    engine::Ease ease = engine::Ease::InQuad;

    void ChangeTire_SF(bool withTween);
    void ChangeTire_Normal(bool withTween);
    void ChangeAngle(engine::Transform* tire, float angle, bool withTween);
};
