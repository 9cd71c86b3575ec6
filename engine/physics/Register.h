// Registers the physics module's component types: "Rigidbody", the colliders and the joints.
#pragma once

namespace engine {

class TypeRegistry;
void RegisterPhysicsComponents(TypeRegistry& registry);

}  // namespace engine
