/*
 * Ties each render component type to the name it is registered under, in whichever registry the
 * caller passes.
 */
#include "engine/render/RenderComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StretchSegment.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void RegisterRenderComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<Camera>(registry, "Camera");
    ComponentRegistry::Register<Light>(registry, "Light");
    ComponentRegistry::Register<MeshFilter>(registry, "MeshFilter");
    ComponentRegistry::Register<MeshRenderer>(registry, "MeshRenderer");
    ComponentRegistry::Register<LineRenderer>(registry, "LineRenderer");
    // The registered name need not match the C++ type: SceneRenderSettings goes in as
    // "RenderSettings", so code that looks it up by name must use the shorter form.
    ComponentRegistry::Register<SceneRenderSettings>(registry, "RenderSettings");
    ComponentRegistry::Register<StretchSegment>(registry, "StretchSegment");
    ComponentRegistry::Register<TrailRenderer>(registry, "TrailRenderer");
}

}  // namespace engine
