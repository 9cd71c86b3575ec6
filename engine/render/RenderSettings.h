// Scene-wide lighting and fog. A scene sets them with a "RenderSettings" component (applied
// when it wakes and each time it is enabled); otherwise the defaults below hold.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace engine {

struct RenderSettingsState {
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;   // linear fog
    float fogEndDistance = 300;
};

class RenderSettings {
public:
    static RenderSettingsState& Mutable() { return s_; }
    static const RenderSettingsState& Get() { return s_; }
    static void Reset() { s_ = {}; }

private:
    static inline RenderSettingsState s_{};
};

// The scene's authored settings.
class SceneRenderSettings : public Component {
public:
    static void Describe(Schema<SceneRenderSettings>& s);
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    void OnEnable() override {
        RenderSettings::Mutable() = {ambientLight, fog, fogColor, fogStartDistance, fogEndDistance};
    }
};

// Quality levels: each level has a render scale (the framebuffer size against the window).
class QualitySettings {
public:
    static constexpr float kLevelScales[4] = {1.0f, 0.75f, 0.5f, 0.25f};
    static int GetQualityLevel() { return level_; }
    // Out-of-range levels become 0.
    static void SetQualityLevel(int level) {
        level_ = level >= 0 && level < 4 ? level : 0;
        renderScale_ = kLevelScales[level_];
    }
    static float renderScale() { return renderScale_; }
    static void SetRenderScale(float s) { renderScale_ = std::clamp(s, 0.1f, 2.0f); }
    static void Reset() { SetQualityLevel(0); }

private:
    static inline int level_ = 0;
    static inline float renderScale_ = 1.0f;
};

}  // namespace engine
