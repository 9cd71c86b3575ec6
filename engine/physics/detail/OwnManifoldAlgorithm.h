// The part our pair algorithms share: the pair's one contact manifold, taken from the
// dispatcher on the first step unless the dispatcher shared one, and given back with the pair.
// Bullet asks for times of impact only in its continuous dispatch, which this world does not
// use (fast bodies sweep ahead instead).
#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

namespace engine::detail {

class OwnManifoldAlgorithm : public btActivatingCollisionAlgorithm {
public:
    OwnManifoldAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                         const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(ci, a, b), manifold_(ci.m_manifold) {}
    ~OwnManifoldAlgorithm() override {
        if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

protected:
    // The manifold the step's points go to, set on `out`.
    btPersistentManifold* BeginPoints(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btManifoldResult* out) {
        if (!manifold_) {
            manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
            ownManifold_ = true;
        }
        out->setPersistentManifold(manifold_);
        return manifold_;
    }
    // Old points the step did not renew are dropped once they have drifted.
    void EndPoints(btManifoldResult* out) {
        if (ownManifold_) out->refreshContactPoints();
    }

private:
    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
};

}  // namespace engine::detail
