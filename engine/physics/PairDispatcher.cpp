#include "engine/physics/detail/PairDispatcher.h"

#include "engine/physics/detail/ConvexBoxContact.h"
#include "engine/physics/detail/CoreDistance.h"
#include "engine/physics/detail/OwnManifoldAlgorithm.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

namespace engine::detail {

namespace {

// Overlap of two convex shapes, one of them a trigger, as one manifold point: its distance is
// the gap between the shapes when they are apart, and below zero when they overlap.
class TriggerOverlapAlgorithm : public OwnManifoldAlgorithm {
public:
    using OwnManifoldAlgorithm::OwnManifoldAlgorithm;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        btPersistentManifold* manifold = BeginPoints(a, b, out);
        auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
        auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
        const btTransform& ta = a->getWorldTransform();
        const btTransform& tb = b->getWorldTransform();
        btVector3 guess = ta.getOrigin() - tb.getOrigin();
        if (guess.fuzzyZero()) guess.setValue(0, 1, 0);
        // The distance test works on the shapes without their margins (a sphere is its centre,
        // a capsule its segment); the margins come off the gap it finds. Spheres and capsules,
        // and either against a box, have a closed form; other pairs take the general solver.
        const btScalar margins = sa->getMargin() + sb->getMargin();
        CoreGap gap;
        switch (CoreDistance(*sa, ta, *sb, tb, gap)) {
            case CoreResult::Apart:
                out->addContactPoint(gap.normal, gap.pointOnB + gap.normal * sb->getMargin(),
                                     gap.distance - margins);
                break;
            case CoreResult::Overlap:
                out->addContactPoint(guess.normalized(), tb.getOrigin(), -margins);
                break;
            case CoreResult::NoForm: {
                // Far enough apart that no point would be kept: only the old ones are refreshed.
                if (CoreLowerBound(*sa, ta, *sb, tb) - margins > manifold->getContactBreakingThreshold())
                    break;
                btGjkEpaSolver2::sResults r;
                if (btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess, r)) {
                    // From b towards a; the solver leaves it in a's frame.
                    const btVector3 normal = ta.getBasis() * r.normal;
                    out->addContactPoint(normal, r.witnesses[1] + normal * sb->getMargin(),
                                         r.distance - margins);
                } else if (r.status == btGjkEpaSolver2::sResults::Penetrating) {
                    out->addContactPoint(guess.normalized(), tb.getOrigin(), -margins);
                }
                break;
            }
        }
        EndPoints(out);
    }
};

bool IsTrigger(const btCollisionObjectWrapper* w) {
    return !w->getCollisionObject()->hasContactResponse();
}

}  // namespace

btCollisionAlgorithm* PairDispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                    const btCollisionObjectWrapper* b,
                                                    btPersistentManifold* shared,
                                                    ebtDispatcherQueryType type) {
    // Queries (closest points) keep Bullet's own algorithms.
    if (type == BT_CONTACT_POINT_ALGORITHMS && (IsTrigger(a) || IsTrigger(b)) &&
        a->getCollisionShape()->isConvex() && b->getCollisionShape()->isConvex()) {
        btCollisionAlgorithmConstructionInfo ci;
        ci.m_dispatcher1 = this;
        ci.m_manifold = shared;
        void* mem = allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
        return new (mem) TriggerOverlapAlgorithm(ci, a, b);
    }
    if (type == BT_CONTACT_POINT_ALGORITHMS &&
        IsConvexBoxPair(*a->getCollisionShape(), *b->getCollisionShape()))
        return NewConvexBoxAlgorithm(*this, shared, &depth_, a, b);
    return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
}

}  // namespace engine::detail
