// Contacts of a sphere or a capsule with a box, for the solver: the one closest point Bullet's
// general convex solver (GJK) would find, from the closed-form gap between the shapes' cores
// (CoreDistance), with the margins taken off as that solver takes them. Only where the cores
// themselves meet (sunk deeper than the margins) does the pair go to Bullet's general solver
// and its penetration depth. A walker's capsule standing on the ground and its rig's sphere
// over it are such pairs every step, and the general solver costs several times as much.
#pragma once

#include <btBulletCollisionCommon.h>

namespace engine::detail {

// Whether the pair is a sphere or a capsule (whose margin is its radius) against a box.
bool IsConvexBoxPair(const btCollisionShape& a, const btCollisionShape& b);

// The algorithm for such a pair, made in the dispatcher's pool.
btCollisionAlgorithm* NewConvexBoxAlgorithm(btDispatcher& dispatcher, btPersistentManifold* shared,
                                            btConvexPenetrationDepthSolver* depthSolver,
                                            const btCollisionObjectWrapper* a,
                                            const btCollisionObjectWrapper* b);

}  // namespace engine::detail
