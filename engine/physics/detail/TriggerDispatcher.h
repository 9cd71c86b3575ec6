// Bullet's dispatcher, with a cheaper test for pairs that involve a trigger.
//
// A trigger pair only has to know whether the two shapes meet: its contact points are never
// handed out. Bullet would solve the penetration depth (EPA) of such a pair every step, and a
// trigger sits deep inside what it watches for as long as it watches it. For two convex shapes
// one of which is a trigger, the pair gets one plain distance test instead, and a single
// contact point that says touching or not.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class TriggerDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared, ebtDispatcherQueryType type) override;
};

}  // namespace engine::detail
