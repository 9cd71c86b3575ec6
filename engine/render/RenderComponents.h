// Registers the render module's component types ("Camera", "Light", "MeshFilter",
// "MeshRenderer", "LineRenderer", "RenderSettings", "StretchSegment") with a type registry.
#pragma once

namespace engine {
class TypeRegistry;
void RegisterRenderComponents(TypeRegistry& registry);
}  // namespace engine
