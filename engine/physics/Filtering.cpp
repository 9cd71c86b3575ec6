// Which pairs Bullet may test: the layer collision matrix, parts of one body, and pairs where
// neither side can move (only a trigger under a body cares about those).
#include "engine/physics/Physics.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::detail {

namespace {
struct Role {
    const BodyState* body = nullptr;
    bool dynamic = false;
    bool trigger = false;
};
Role RoleOf(const btCollisionObject* o) {
    Role r;
    if (o->getUserIndex() == kProxyBody) {
        auto* b = static_cast<const BodyState*>(o->getUserPointer());
        r.body = b;
        r.dynamic = b && b->rb && !b->rb->isKinematic();
    } else if (o->getUserIndex() == kProxyCollider) {
        auto* c = static_cast<const ColliderState*>(o->getUserPointer());
        r.body = c ? c->body : nullptr;
        r.trigger = c && c->trigger;
    }
    return r;
}
}  // namespace

bool PhysicsWorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!o0 || !o1) return true;  // query objects
    Role a = RoleOf(o0), b = RoleOf(o1);
    if (a.body && a.body == b.body) return false;  // parts of one body
    if (!a.dynamic && !b.dynamic) return (a.trigger || b.trigger) && (a.body || b.body);
    return true;
}

void PhysicsWorldImpl::RefilterAll() {
    refilter_ = true;
}

// Bullet reads an object's group and mask when it is added: every object goes out and back in
// under the new matrix.
void PhysicsWorldImpl::Refilter() {
    refilter_ = false;
    for (auto& b : bodies_)
        if (b->body && b->inWorld) {
            world_->removeRigidBody(b->body.get());
            world_->addRigidBody(b->body.get(), Group(b->layer), Mask(b->layer));
        }
    for (auto& [key, c] : colliders_)
        if (c->inWorld) {
            RemoveObject(*c);
            AddObject(*c);
        }
}

}  // namespace engine::detail

namespace engine {

using detail::PhysicsWorldImpl;

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& m = PhysicsWorldImpl::LayerMasks();
    if (ignore) {
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    } else {
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    }
    if (auto* w = PhysicsWorldImpl::Current()) w->RefilterAll();
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (PhysicsWorldImpl::LayerMasks()[static_cast<size_t>(a)] & (1u << b)) == 0;
}
uint32_t Physics::GetLayerCollisionMask(int layer) {
    if (layer < 0 || layer > 31) return 0;
    return PhysicsWorldImpl::LayerMasks()[static_cast<size_t>(layer)];
}

}  // namespace engine
