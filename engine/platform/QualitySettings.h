// Render quality level: the game picks one of its levels; each level has a render scale (the
// framebuffer size against the window), which the renderer reads when it draws. Until a
// renderer exists the level is only held. Main thread only; reset by each Host.
#pragma once

#include <algorithm>

#include "engine/core/Context.h"

namespace engine {

struct QualityState {
    int level = 0;
    float renderScale = 1.0f;
};

class QualitySettings {
public:
    static constexpr float kLevelScales[4] = {1.0f, 0.75f, 0.5f, 0.25f};
    static int GetQualityLevel() { return S().level; }
    // Out-of-range levels become 0.
    static void SetQualityLevel(int level) {
        S().level = level >= 0 && level < 4 ? level : 0;
        S().renderScale = kLevelScales[S().level];
    }
    static float renderScale() { return S().renderScale; }
    static void SetRenderScale(float s) { S().renderScale = std::clamp(s, 0.1f, 2.0f); }
    static void Reset() { SetQualityLevel(0); }

private:
    static QualityState& S() { return Context::Current().Get<QualityState>(); }
};

}  // namespace engine
