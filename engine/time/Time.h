// Time: the frame clock the host advances (main thread only).
//
// Scaled time stops while timeScale is 0; unscaled ("real") time never does. Headless runs use
// a fixed frame delta so runs repeat exactly. The physics step runs at fixedDeltaTime (0.02 s).
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    float delta = 0, unscaledDelta = 0;
    float fixedDelta = 0.02f;
    float maxDelta = 1.0f / 3.0f;
    float timeScale = 1;
    double time = 0, unscaledTime = 0, fixedTime = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime() { return s_.delta; }                 // scaled, this frame
    static float unscaledDeltaTime() { return s_.unscaledDelta; }
    static float fixedDeltaTime() { return s_.fixedDelta; }
    static float maximumDeltaTime() { return s_.maxDelta; }
    static float timeScale() { return s_.timeScale; }
    static void SetTimeScale(float scale);                        // negative values become 0
    static double time() { return s_.time; }                      // scaled seconds since start
    static double unscaledTime() { return s_.unscaledTime; }      // real seconds since start
    static double realtimeSinceStartup() { return s_.unscaledTime; }
    static double fixedTime() { return s_.fixedTime; }
    static uint64_t frameCount() { return s_.frameCount; }
    static bool inFixedStep() { return s_.inFixedStep; }

    // Host side.
    using State = TimeState;
    static State& Mutable() { return s_; }
    static void Reset() { s_ = State{}; }

private:
    static inline State s_{};
};

}  // namespace engine
