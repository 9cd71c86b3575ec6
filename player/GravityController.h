// GravityController: the body's own gravity. When it first runs its rigid body stops using
// the engine's gravity, and again each time it is enabled (a get-up after the antlers let go
// would otherwise leave both pulls on); every physics step it adds `localGravity` as an
// acceleration, so the pull is the same whatever the body's mass.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Rigidbody;
}

class GravityController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<GravityController>& s);

    engine::Vector3 localGravity{0, -9.81f, 0};  // units per second squared
    engine::Ref<engine::Rigidbody> rb;            // the rigid body of its object

    void Start() override;
    void OnEnable() override;
    void FixedUpdateMe() override;
};
