// HostModule: an engine module the Host drives in frame order (physics, input, rendering,
// audio, tweens, animation). Each phase is a no-op unless the module overrides it.
#pragma once

namespace engine {

class HostModule {
public:
    virtual ~HostModule() = default;
    virtual const char* Name() const = 0;
    virtual void OnStart() {}                // after the first scene is loaded
    virtual void PollInput() {}              // start of the frame
    virtual void Simulate(float /*fixedDelta*/) {}  // one physics step, after FixedUpdate
    virtual void AfterSimulate() {}          // contact and trigger callbacks of that step
    virtual void Tween(float /*delta*/) {}   // after routines
    virtual void Animate(float /*delta*/) {} // animators and timelines, before LateUpdate
    virtual void Render() {}                 // after LateUpdate
    virtual void EndFrame() {}               // after deferred destroys
    virtual void OnShutdown() {}             // before the world is torn down
};

}  // namespace engine
