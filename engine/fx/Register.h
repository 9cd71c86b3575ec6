// The effects module's component types.
#pragma once

namespace engine {
class TypeRegistry;
void RegisterFxComponents(TypeRegistry& registry);
}  // namespace engine
