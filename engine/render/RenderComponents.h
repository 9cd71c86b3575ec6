// Registers the render module's component types ("Camera", "Light", "MeshFilter",
// "MeshRenderer", "LineRenderer", "RenderSettings") with the component registry.
#pragma once

namespace engine {
void RegisterRenderComponents();
}
