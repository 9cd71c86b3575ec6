// The Bullet world the physics module steps: Bullet's own discrete world, with the solving of
// its simulation islands done by a callback that finds each island's joints through an index
// built once per step. Bullet's callback searches the whole joint list for every island, so a
// step with many jointed bodies (residents' ragdolls, one island or two each) cost the
// square of their number; this one stays linear. Islands, batches and the order the solver
// sees them in are Bullet's own, so the results are the same.
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

class IslandWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void solveConstraints(btContactSolverInfo& info) override;

private:
    struct Islands : btSimulationIslandManager::IslandCallback {
        btContactSolverInfo* info = nullptr;
        btConstraintSolver* solver = nullptr;
        btDispatcher* dispatcher = nullptr;
        btIDebugDraw* debugDrawer = nullptr;
        btTypedConstraint** sorted = nullptr;
        int sortedCount = 0;
        bool indexed = false;
        // Per island tag: where its first joint stands in `sorted` and how many it has there
        // and after (-1: none).
        std::vector<int> first, count;
        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        btAlignedObjectArray<btTypedConstraint*> joints;

        void processIsland(btCollisionObject** islandBodies, int bodyCount,
                           btPersistentManifold** islandManifolds, int manifoldCount, int islandId) override;
        void Index();
        void Flush();
    };
    Islands islands_;
};

}  // namespace engine::detail
