// StepProbe: a watcher of a frame's parts, for measuring them (the benchmarks). The World calls
// it around each component's FixedUpdate, Update and LateUpdate, and the Host around each
// engine module's call in every frame phase. With no probe set, each call site costs one
// pointer test; the probe itself must not allocate if the frame is to stay allocation-free.
#pragma once

namespace engine {

class Component;
class HostModule;

class StepProbe {
public:
    virtual ~StepProbe() = default;
    virtual void Enter(const Component& /*hooked*/) {}
    // The hook may have destroyed its component: the pointer is for telling which one it was.
    virtual void Leave(const Component* /*hooked*/) {}
    virtual void Enter(const HostModule& /*module*/) {}
    virtual void Leave(const HostModule& /*module*/) {}
};

}  // namespace engine
