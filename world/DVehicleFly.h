// DVehicleFly: a flying car's flight in the Future era, in place of the driving kit. The first
// `upTime` seconds it climbs on its own; then Jump climbs, Human sinks (and wins when both are
// held), and the left stick turns and pushes it forward, each input easing in and out over a
// second of physics steps. The body rolls into turns and keeps itself level otherwise.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Rigidbody;
}

class DVehicleFly : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DVehicleFly>& s);

    engine::Ref<engine::Rigidbody> myRigidbody;
    float TurnForce = 3;
    float ForwardForce = 10;
    float ForwardTiltForce = 20;
    float TurnTiltForce = 30;
    float EffectiveHeight = 100;
    float turnTiltForcePercent = 1.5f;
    float turnForcePercent = 1.3f;
    engine::Vector2 hMove;
    engine::Vector2 hTilt;
    float hTurn = 0;
    bool IsEnabled = false;
    float lift = 0;
    float startTime = 0;
    float upTime = 1;
    float liftPower = 50;

    float EngineForce() const { return _engineForce; }
    void EngineForce(float value) { _engineForce = value; }
    void StartUp();
    void InputCheck();

    void Start() override;
    void FixedUpdateMe() override;

private:
    float _engineForce = 0;
};
