/*
 * Makes contacts between a sphere or capsule and a box from a closed-form distance between their
 * cores, the shapes without their margins, and leaves the hard cases to Bullet's GJK solver.
 * IsConvexBoxPair tells which shape pairs qualify, and NewConvexBoxAlgorithm builds the algorithm
 * for one in the dispatcher's memory. On each call processCollision tries CoreDistance first and
 * falls back when the cores meet, lie too close or have no closed form.
 */
#include "engine/physics/detail/ConvexBoxContact.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <new>

#include "engine/physics/detail/CoreDistance.h"
#include "engine/physics/detail/OwnManifoldAlgorithm.h"

namespace engine::detail {

namespace {

// Cores nearer than this go to the general solver: on a box the size of the ground, rounding
// leaves the direction of a smaller gap unsure.
constexpr btScalar kSureGap = btScalar(1e-3);

// A capsule counts only while its margin equals its radius, since its core is then a bare segment.
bool IsRoundCore(const btCollisionShape& s) {
    if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) return true;
    if (s.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    const auto& c = static_cast<const btCapsuleShape&>(s);
    return c.getRadius() == c.getMargin();
}

class ConvexBoxAlgorithm : public OwnManifoldAlgorithm {
public:
    ConvexBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btConvexPenetrationDepthSolver* depth,
                       const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : OwnManifoldAlgorithm(ci, a, b), depth_(depth) {}

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        btPersistentManifold* manifold = BeginPoints(a, b, out);
        auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
        auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
        const btTransform& ta = a->getWorldTransform();
        const btTransform& tb = b->getWorldTransform();
        // As far as the general solver looks: the margins, the manifold's threshold and the
        // query's own reach.
        const btScalar reach = sa->getMargin() + sb->getMargin() + manifold->getContactBreakingThreshold() +
                               out->m_closestPointDistanceThreshold;
        CoreGap gap;
        if (CoreDistance(*sa, ta, *sb, tb, gap) == CoreResult::Apart && gap.distance >= kSureGap) {
            // The surfaces' closest points: each core's point moved out by its margin.
            const btScalar distance = gap.distance - sa->getMargin() - sb->getMargin();
            // The sign is tested first because squaring loses it: with a reach of 0.1, a depth of
            // -0.5 squares to 0.25, above 0.01, and a deep contact would be dropped. For a sphere
            // of radius 0.5 and a box margin of 0.04, a core gap of 0.52 gives -0.02.
            if (distance < 0 || distance * distance < reach * reach)
                out->addContactPoint(gap.normal, gap.pointOnB + gap.normal * sb->getMargin(), distance);
        } else {
            btVoronoiSimplexSolver simplex;
            btGjkPairDetector gjk(sa, sb, &simplex, depth_);
            btGjkPairDetector::ClosestPointInput input;
            // The solver takes a squared limit; using the same reach keeps both branches agreeing
            // on which gaps count.
            input.m_maximumDistanceSquared = reach * reach;
            input.m_transformA = ta;
            input.m_transformB = tb;
            gjk.getClosestPoints(input, *out, info.m_debugDraw);
        }
        EndPoints(out);
    }

private:
    // Borrowed: nothing here frees it, so it has to outlive the algorithm.
    btConvexPenetrationDepthSolver* depth_;
};

}  // namespace

// Exactly one side has to be the box; two boxes or two round shapes give false.
bool IsConvexBoxPair(const btCollisionShape& a, const btCollisionShape& b) {
    return (IsRoundCore(a) && b.getShapeType() == BOX_SHAPE_PROXYTYPE) ||
           (IsRoundCore(b) && a.getShapeType() == BOX_SHAPE_PROXYTYPE);
}

btCollisionAlgorithm* NewConvexBoxAlgorithm(btDispatcher& dispatcher, btPersistentManifold* shared,
                                            btConvexPenetrationDepthSolver* depthSolver,
                                            const btCollisionObjectWrapper* a,
                                            const btCollisionObjectWrapper* b) {
    // Bullet's pool hands out blocks the size of its own largest algorithms, unchecked.
    static_assert(sizeof(ConvexBoxAlgorithm) <= sizeof(btConvexConvexAlgorithm));
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = &dispatcher;
    ci.m_manifold = shared;
    // The block belongs to the dispatcher, so the algorithm must be destroyed in place and its
    // memory handed back there, not deleted.
    void* mem = dispatcher.allocateCollisionAlgorithm(sizeof(ConvexBoxAlgorithm));
    return new (mem) ConvexBoxAlgorithm(ci, depthSolver, a, b);
}

}  // namespace engine::detail
