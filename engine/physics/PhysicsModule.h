// PhysicsModule: the Host module that owns the physics world (see Physics.h for the rules).
// It loads assets/physics.json (layer names, collision matrix, gravity) when it is created,
// steps the world in Simulate and delivers the step's callbacks in AfterSimulate.
#pragma once

#include <memory>

#include "engine/core/HostModule.h"

namespace engine {

namespace detail {
class PhysicsWorldImpl;
}

class PhysicsModule final : public HostModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;
    const char* Name() const override { return "physics"; }
    void Simulate(float fixedDelta) override;
    void AfterSimulate() override;
    void OnShutdown() override;

    // Counters for tests and benchmarks.
    int bodyCount() const;
    int staticColliderCount() const;

private:
    std::unique_ptr<detail::PhysicsWorldImpl> impl_;
};

}  // namespace engine
