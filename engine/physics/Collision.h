// Records the physics module hands to callbacks and queries: contacts, collisions, hits, rays.
//
// Pointers in these records are valid only during the callback or until the next physics step
// or object destruction, whichever comes first; keep a Ref<T> to anything needed later.
#pragma once

#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;
template <class T>
class Schema;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force = 0,           // newtons, over the step, scaled by mass
    Impulse = 1,         // newton-seconds, at once, scaled by mass
    VelocityChange = 2,  // metres per second, at once, mass ignored
    Acceleration = 5,    // metres per second squared, over the step, mass ignored
};

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal = 0,  // Physics::queriesHitTriggers decides
    Ignore = 1,
    Collide = 2,
};

// Surface of a collider. Friction and bounciness of a contact are the averages of both sides.
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;  // 0 to 1
    static void Describe(Schema<PhysicMaterial>& s);
};

struct ContactPoint {
    Vector3 point;             // world position, midway between both surfaces
    Vector3 normal;            // points from the other collider into this one
    float separation = 0;      // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback receives: always about the other side.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, null for a static collider
    SceneObject* gameObject = nullptr;  // the other collider's object (the body's for compounds)
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;
    Vector3 impulse;           // total impulse the solver applied this step, on this side
    Vector3 relativeVelocity;  // other's velocity minus this side's, before the step
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;   // the collider's body, if any
    SceneObject* gameObject = nullptr;  // the collider's object
    Transform* transform() const;
};


}  // namespace engine
