/*
 * Ties the five authored lighting and fog fields to their data names; OnEnable in the header then
 * overwrites the context's shared state with them.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

void SceneRenderSettings::Describe(Schema<SceneRenderSettings>& s) {
    s.Field("ambientLight", &SceneRenderSettings::ambientLight);
    s.Field("fog", &SceneRenderSettings::fog);
    s.Field("fogColor", &SceneRenderSettings::fogColor);
    s.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance);
    s.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
}

}  // namespace engine
