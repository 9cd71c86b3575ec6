// The engine's component types: every module's registration, called by the Host in one order.
#pragma once

namespace engine {

class TypeRegistry;
void RegisterEngineComponents(TypeRegistry& registry);

}  // namespace engine
