// Time: the frame clock the host advances (main thread only).
//
// Scaled time stops while timeScale is 0; unscaled ("real") time never does. Headless runs use
// a fixed frame delta so runs repeat exactly. The physics step runs at fixedDeltaTime (0.02 s).
#pragma once

#include <cstdint>

#include "engine/core/Context.h"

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
    static float deltaTime() { return S().delta; }  // scaled, this frame
    static float unscaledDeltaTime() { return S().unscaledDelta; }
    static float fixedDeltaTime() { return S().fixedDelta; }
    static float maximumDeltaTime() { return S().maxDelta; }
    static float timeScale() { return S().timeScale; }
    static void SetTimeScale(float scale);                     // negative values become 0
    static double time() { return S().time; }                  // scaled seconds since start
    static double unscaledTime() { return S().unscaledTime; }  // real seconds since start
    static double realtimeSinceStartup() { return S().unscaledTime; }
    static double fixedTime() { return S().fixedTime; }
    static uint64_t frameCount() { return S().frameCount; }
    static bool inFixedStep() { return S().inFixedStep; }

    // Host side.
    using State = TimeState;
    static State& Mutable() { return S(); }
    static void Reset() { S() = State{}; }

private:
    static State& S() { return Context::Current().Get<State>(); }
};

}  // namespace engine
