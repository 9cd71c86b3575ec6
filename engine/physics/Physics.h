// The physics module: rigid bodies, colliders, triggers, joints and queries, on one world per
// Host (every Host has one; see PhysicsModule.h).
//
// Rules:
// - Ownership: bodies, colliders and joints are components; the scene object owns them. The
//   world only mirrors them, from OnEnable to OnDisable.
// - Stepping: the Host steps the world once per fixed step (0.02 s of game time, none while the
//   time scale is 0), after FixedUpdate. Before the step, moved static colliders, moved or
//   kinematic bodies and changed layers are pushed to the world; after it, bodies write their
//   poses to their transforms.
// - Callbacks: after each step, collision enter / stay / exit and trigger enter / stay / exit
//   go to every component of the collider's object, and of the body's object when that is a
//   different object. They are collected first and delivered after; a component destroyed, or
//   on an object deactivated, before its turn gets nothing. Disabled components still receive
//   them (so a callback can enable its component). Callbacks may destroy or deactivate objects.
// - A contact needs at least one non-kinematic body; a trigger needs a body on one side.
// - Deactivating or destroying an object removes its colliders at once and sends the exits
//   that are due to the other side (the removed side gets nothing).
// - Layers: each collider's object's layer decides (for a body's solid colliders, the body's
//   object's layer); the layer collision matrix and the names come from assets/physics.json.
// - Queries see colliders added or reshaped since the last step, and every other pose as of
//   the last step (Physics::SyncTransforms pushes moved transforms first). A zero direction,
//   a negative or NaN size answers no hit; a zero radius sphere cast is a ray cast. Hits of
//   the "All" forms are sorted by distance, one per collider.
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace engine {

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"

    // ---- ray casts ----
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- shape casts: the shape swept along `direction`; shapes touching at the start are missed ----
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = kInfinity,
                                                 uint32_t layerMask = kDefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // As RaycastAll and SphereCastAll, into `results` (refilled, its buffer kept from call to
    // call, so a caller that keeps the list allocates nothing); returns the number of hits.
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                               float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::vector<RaycastHit>& results,
                                  float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The capsule runs between the centres of its end spheres, point1 and point2.
    static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                            float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                                  float maxDistance = kInfinity,
                                                  uint32_t layerMask = kDefaultRaycastLayers,
                                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- overlaps: every collider touching the shape, each once ----
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(Vector3 point1, Vector3 point2, float radius,
                                                 uint32_t layerMask = kAllLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::Identity(),
                                             uint32_t layerMask = kAllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into the caller's buffer: at most results.size() colliders; returns how many.
    static int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapCapsuleNonAlloc(Vector3 point1, Vector3 point2, float radius, std::span<Collider*> results,
                                      uint32_t layerMask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                  Quaternion orientation = Quaternion::Identity(), uint32_t layerMask = kAllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckCapsule(Vector3 point1, Vector3 point2, float radius,
                             uint32_t layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- world settings ----
    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    static bool queriesHitTriggers();  // what UseGlobal means; true by default
    static void SetQueriesHitTriggers(bool hit);
    // The layer collision matrix: whether colliders on layers a and b pass through each other.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Which layers collide with `layer`.
    static uint32_t GetLayerCollisionMask(int layer);
    // Pushes moved transforms to the world now (the step does this by itself).
    static void SyncTransforms();
};

}  // namespace engine
