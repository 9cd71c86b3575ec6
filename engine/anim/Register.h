// Registers the animation module's component type: "Animator".
#pragma once

namespace engine {

class TypeRegistry;
void RegisterAnimComponents(TypeRegistry& registry);

}  // namespace engine
