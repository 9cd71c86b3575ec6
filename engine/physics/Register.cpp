/*
 * Fills the caller's type registry with the rigidbody, four collider shapes and three joints,
 * pairing each C++ type with a string name.
 */
#include "engine/physics/Register.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// RaycastVehicle has no line here because it is a plain class built around a Rigidbody.
void RegisterPhysicsComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<Rigidbody>(registry, "Rigidbody");
    ComponentRegistry::Register<BoxCollider>(registry, "BoxCollider");
    ComponentRegistry::Register<SphereCollider>(registry, "SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>(registry, "CapsuleCollider");
    ComponentRegistry::Register<MeshCollider>(registry, "MeshCollider");
    ComponentRegistry::Register<FixedJoint>(registry, "FixedJoint");
    ComponentRegistry::Register<HingeJoint>(registry, "HingeJoint");
    ComponentRegistry::Register<SpringJoint>(registry, "SpringJoint");
}

}  // namespace engine
