// Scene-wide lighting and fog. A scene sets them with a "RenderSettings" component (applied
// when it wakes and each time it is enabled); otherwise the defaults below hold.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/data/Schema.h"
#include "engine/platform/QualitySettings.h"  // the quality levels the renderer reads

namespace engine {

struct RenderSettingsState {
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;  // linear fog
    float fogEndDistance = 300;
    float reflectionIntensity = 1;  // kept for data; the renderer has no reflections
};

class RenderSettings {
public:
    static RenderSettingsState& Mutable() { return S(); }
    static const RenderSettingsState& Get() { return S(); }
    static void Reset() { S() = {}; }

private:
    static RenderSettingsState& S() { return Context::Current().Get<RenderSettingsState>(); }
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

}  // namespace engine
