// The records of Collision.h that have behaviour.
#include "engine/physics/Collision.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"

namespace engine {

// Binds a collider material's surface values to schema names and finds a ray hit's transform
// through the object hit, or null without one.
void PhysicMaterial::Describe(Schema<PhysicMaterial>& s) {
    s.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    s.Field("staticFriction", &PhysicMaterial::staticFriction);
    s.Field("bounciness", &PhysicMaterial::bounciness);
}

Transform* RaycastHit::transform() const {
    return gameObject ? gameObject->transform() : nullptr;
}

}  // namespace engine
