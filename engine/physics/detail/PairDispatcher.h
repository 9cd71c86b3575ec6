// Bullet's dispatcher, with cheaper algorithms for two kinds of pair.
//
// Triggers:
// A trigger pair only has to know whether the two shapes meet: its contact points are never
// handed out. Bullet would solve the penetration depth (EPA) of such a pair every step, and a
// trigger sits deep inside what it watches for as long as it watches it. For two convex shapes
// one of which is a trigger, the pair gets one plain distance test instead, and a single
// contact point that says touching or not.
//
// A sphere or a capsule against a box (a walker on the ground, a rig's head over it): its
// contact point from a closed form (ConvexBoxContact.h) in place of the general solver.
#pragma once

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class PairDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared, ebtDispatcherQueryType type) override;

private:
    btGjkEpaPenetrationDepthSolver depth_;  // for convex-box pairs sunk deeper than their margins
};

}  // namespace engine::detail
