/*
 * Solves the world's joints and contacts island by island, finding an island's joints through an
 * index into one sorted list. solveConstraints sorts the joints by island and resets the
 * callback's state; the island manager then hands islands to processIsland, which solves them at
 * once or gathers them into a batch. The closing Flush solves whatever is still gathered. The
 * callback holds plain pointers into the sorted list, so that list must not change during the
 * solve.
 */
#include "engine/physics/detail/IslandWorld.h"

#include <algorithm>

namespace engine::detail {

namespace {

// The island a joint is solved in: its first body's, unless that one is in none.
int IslandOf(const btTypedConstraint* c) {
    const int a = c->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

struct ByIsland {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

}  // namespace

void IslandWorld::solveConstraints(btContactSolverInfo& info) {
    // The same sort of the same list as Bullet's, so joints come to the solver in its order.
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());

    islands_.info = &info;
    islands_.solver = m_constraintSolver;
    islands_.dispatcher = getDispatcher();
    islands_.debugDrawer = getDebugDrawer();
    // Indexing an empty array is invalid, so no joints is passed as null with a count of 0.
    islands_.sorted = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
    islands_.sortedCount = m_sortedConstraints.size();
    // The index describes one step's sorted list, so it has to be built again for this one.
    islands_.indexed = false;
    islands_.bodies.resize(0);
    islands_.manifolds.resize(0);
    islands_.joints.resize(0);

    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
    // Islands that never filled a batch are still waiting here and would otherwise go unsolved
    // this step.
    islands_.Flush();
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

// Built when the first island comes, once the island manager has set every body's tag.
void IslandWorld::Islands::Index() {
    indexed = true;
    int tags = 0;
    for (int i = 0; i < sortedCount; ++i) tags = std::max(tags, IslandOf(sorted[i]) + 1);
    // For sorted tags 0, 0, 2 the size is 3, first ends as 0, -1, 2 and count as 2, 0, 1; -1 marks
    // an island without joints.
    first.assign(static_cast<size_t>(tags), -1);
    count.assign(static_cast<size_t>(tags), 0);
    for (int i = 0; i < sortedCount; ++i) {
        const int id = IslandOf(sorted[i]);
        // A joint with neither body in an island sorts to the front and gets no range, so it isn't
        // solved when islands are split.
        if (id < 0) continue;
        // Sorting puts an island's joints side by side, so the first position and a count describe
        // them fully.
        if (first[static_cast<size_t>(id)] < 0) first[static_cast<size_t>(id)] = i;
        ++count[static_cast<size_t>(id)];
    }
}

void IslandWorld::Islands::processIsland(btCollisionObject** islandBodies, int bodyCount,
                                         btPersistentManifold** islandManifolds, int manifoldCount,
                                         int islandId) {
    if (islandId < 0) {  // islands not split: everything at once
        solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, sorted, sortedCount,
                           *info, debugDrawer, dispatcher);
        return;
    }
    if (!indexed) Index();
    btTypedConstraint** start = nullptr;
    int jointCount = 0;
    // An island may have a tag above the highest joint tag, so the size is checked before the
    // lookup; it then gets no joints.
    if (static_cast<size_t>(islandId) < first.size() && first[static_cast<size_t>(islandId)] >= 0) {
        start = sorted + first[static_cast<size_t>(islandId)];
        jointCount = count[static_cast<size_t>(islandId)];
    }
    if (info->m_minimumSolverBatchSize <= 1) {
        solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, start, jointCount, *info,
                           debugDrawer, dispatcher);
        return;
    }
    // Small islands are gathered into batches, as Bullet does.
    for (int i = 0; i < bodyCount; ++i) bodies.push_back(islandBodies[i]);
    for (int i = 0; i < manifoldCount; ++i) manifolds.push_back(islandManifolds[i]);
    for (int i = 0; i < jointCount; ++i) joints.push_back(start[i]);
    // Bodies don't count towards the batch, and the total must exceed the threshold: at 10, 6
    // manifolds and 4 joints keep waiting, and an eleventh entry sends them off.
    if (joints.size() + manifolds.size() > info->m_minimumSolverBatchSize) Flush();
}

void IslandWorld::Islands::Flush() {
    solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                       manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(),
                       joints.size() ? &joints[0] : nullptr, joints.size(), *info, debugDrawer, dispatcher);
    bodies.resize(0);
    manifolds.resize(0);
    joints.resize(0);
}

}  // namespace engine::detail
