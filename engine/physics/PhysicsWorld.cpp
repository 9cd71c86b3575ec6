// The physics world: set-up, the step and what runs around it (pushing moved transforms
// before, writing poses back and delivering callbacks after). Colliders, bodies, joints,
// contacts and filtering each have their own file beside this one.
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::detail {

namespace {
PhysicsWorldImpl* g_world = nullptr;
bool FiniteF(float f) {
    return std::isfinite(f);
}
}  // namespace

bool Finite(Vector3 v) {
    return FiniteF(v.x) && FiniteF(v.y) && FiniteF(v.z);
}
bool Finite(Quaternion q) {
    return FiniteF(q.x) && FiniteF(q.y) && FiniteF(q.z) && FiniteF(q.w);
}
bool CheckFinite(Vector3 v, const char* what, const Object* o) {
    if (Finite(v)) return true;
    Log::Error(std::string(what) + " ignored: not a number", o);
    return false;
}

std::array<uint32_t, 32>& PhysicsWorldImpl::LayerMasks() {
    static std::array<uint32_t, 32> masks = [] {
        std::array<uint32_t, 32> m;
        m.fill(0xFFFFFFFFu);
        return m;
    }();
    return masks;
}

PhysicsWorldImpl* PhysicsWorldImpl::Current() {
    return g_world;
}

PhysicsWorldImpl::PhysicsWorldImpl() {
    btDefaultCollisionConstructionInfo info;
    // A city holds thousands of bodies, most of them static or asleep: start the pools large
    // enough that a loaded scene does not fall back to the heap for every pair.
    info.m_defaultMaxPersistentManifoldPoolSize = 16384;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16384;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setForceUpdateAllAabbs(false);  // sleeping and static objects keep their boxes
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    world_->setGravity(ToBt(gravity_));
    LayerMasks().fill(0xFFFFFFFFu);
    g_world = this;
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    Shutdown();
    if (g_world == this) g_world = nullptr;
}

void PhysicsWorldImpl::Shutdown() {
    shuttingDown_ = true;
    for (auto& j : joints_) {
        DropJoint(*j);
        if (j->joint) j->joint->state_ = nullptr;
    }
    joints_.clear();
    for (auto& b : bodies_) {
        RemoveBodyFromWorld(*b);
        if (b->rb) b->rb->state_ = nullptr;
    }
    for (auto& [key, c] : colliders_) {
        RemoveObject(*c);
        if (c->collider) c->collider->state_ = nullptr;
    }
    bodies_.clear();
    colliders_.clear();
    statics_.clear();
    attachedTriggers_.clear();
    dirtyBodies_.clear();
    dirtyColliders_.clear();
    pairs_.clear();
}

void PhysicsWorldImpl::RebuildDirty() {
    if (!dirtyColliders_.empty()) {
        std::vector<ColliderState*> list;
        list.swap(dirtyColliders_);
        for (ColliderState* s : list)
            if (s->collider && (!s->body || s->trigger)) PlaceStatic(*s);
    }
    if (!dirtyBodies_.empty()) {
        std::vector<BodyState*> list;
        list.swap(dirtyBodies_);
        for (BodyState* b : list)
            if (b->dirty) RebuildBody(*b);
    }
    if (refilter_) {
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
}

// Pushes what game code changed since the last step: moved statics and triggers, teleported
// or kinematic bodies, layers.
void PhysicsWorldImpl::PushTransforms() {
    RebuildDirty();
    auto follow = [&](ColliderState& s, bool wake) {
        if (!s.collider) return;
        const SceneObject* o = s.collider->owner();
        if (o->layer() != s.layer) {
            s.layer = o->layer();
            if (s.inWorld) {
                RemoveObject(s);
                AddObject(s);
            }
        }
        uint64_t v = s.collider->transform()->poseVersion();
        if (v == s.poseVersion) return;
        s.poseVersion = v;
        Vector3 scale = s.collider->transform()->lossyScale();
        if (!(scale == s.scale) || s.rejected) {
            PlaceStatic(s);
            if (wake && s.object) WakeAround(*s.object);
            return;
        }
        if (!s.object) return;
        btTransform pose = ColliderWorldPose(*s.collider, scale);
        if (!Finite(FromBt(pose.getOrigin())) || !Finite(FromBt(pose.getRotation()))) {
            Log::Error("collider not moved: its position is not a number", o);
            return;
        }
        if (wake) WakeAround(*s.object);  // what rested on it, where it was
        s.object->setWorldTransform(pose);
        s.object->setInterpolationWorldTransform(pose);
        if (s.inWorld) world_->updateSingleAabb(s.object.get());
        if (wake) WakeAround(*s.object);
    };
    for (ColliderState* s : statics_) follow(*s, true);
    for (ColliderState* s : attachedTriggers_) follow(*s, false);

    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.body) {
            // A body rejected for a bad pose comes back once its transform is set again.
            if (b.rejected && b.rb->transform()->poseVersion() != b.writtenPose) {
                b.writtenPose = b.rb->transform()->poseVersion();
                RebuildBody(b);
            }
            if (!b.body) continue;
        }
        Rigidbody& rb = *b.rb;
        Transform* t = rb.transform();
        if (rb.owner()->layer() != b.layer) {
            b.layer = rb.owner()->layer();
            world_->removeRigidBody(b.body.get());
            world_->addRigidBody(b.body.get(), Group(b.layer), Mask(b.layer));
        }
        if (b.hasPendingPosition || b.hasPendingRotation) {
            Vector3 p = b.hasPendingPosition ? b.pendingPosition : t->position();
            Quaternion q = b.hasPendingRotation ? b.pendingRotation : t->rotation();
            b.hasPendingPosition = b.hasPendingRotation = false;
            t->SetPositionAndRotation(p, q);
        }
        uint64_t v = t->poseVersion();
        if (rb.isKinematic()) {
            Vector3 p = t->position();
            Quaternion q = t->rotation();
            if (v != b.writtenPose && Finite(p) && Finite(q)) {
                btTransform frame(ToBt(q), ToBt(p));
                // Only the target pose: the step derives the velocity it pushes with from the
                // previous pose (kept as the interpolation pose).
                b.body->setWorldTransform(btTransform(frame.getBasis(), frame * b.com));
                b.writtenPose = v;
            }
        } else {
            if (v != b.writtenPose) {  // moved by game code: teleport
                Vector3 p = t->position();
                Quaternion q = t->rotation();
                b.writtenPose = v;
                if (!Finite(p) || !Finite(q)) {
                    Log::Error("rigidbody not moved: its position is not a number", rb.owner());
                } else {
                    btTransform frame(ToBt(q), ToBt(p));
                    btTransform next(frame.getBasis(), frame * b.com);
                    b.body->setWorldTransform(next);
                    b.body->setInterpolationWorldTransform(next);
                    b.body->activate(true);
                }
            }
            b.preStepVelocity = b.body->getLinearVelocity();
        }
        if (b.compound) FollowChildren(b);
    }

    for (auto& j : joints_) {
        if (j->dirty && !j->constraint) BuildJoint(*j);
        if (j->joint && j->a && j->joint->type() == Joint::Type::Spring) ApplySpring(*j);
    }
}

void PhysicsWorldImpl::SyncTransforms() {
    PushTransforms();
}

void PhysicsWorldImpl::Step(float dt) {
    if (!(dt > 0)) return;
    lastDt_ = dt;
    PushTransforms();
    world_->stepSimulation(dt, 0, dt);
}

void PhysicsWorldImpl::AfterStep() {
    // Poses back to transforms, parents before children.
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.body || b.rb->isKinematic() || !b.body->isActive()) continue;
        const btTransform& w = b.body->getWorldTransform();
        btVector3 origin = w.getOrigin() - w.getBasis() * b.com;
        Vector3 p = FromBt(origin);
        Quaternion q = FromBt(w.getRotation());
        if (!Finite(p) || !Finite(q)) continue;
        Transform* t = b.rb->transform();
        t->SetPositionAndRotation(p, q);
        b.writtenPose = t->poseVersion();
    }
    // Broken joints go.
    for (auto& j : joints_) {
        if (!j->constraint || j->constraint->isEnabled()) continue;
        DropJoint(*j);
        j->dirty = false;
        if (Joint* joint = j->ref.Get()) {
            joint->broken_ = true;
            Destroy(joint);
        }
    }
    CollectContacts();
    std::vector<Event> events;
    events.swap(events_);
    Dispatch(events);
    events.clear();
    if (events_.empty()) events_.swap(events);  // keep the capacity
}

}  // namespace engine::detail

namespace engine {

PhysicsModule::PhysicsModule() : impl_(std::make_unique<detail::PhysicsWorldImpl>()) {
    Physics::SetQueriesHitTriggers(true);
    impl_->LoadSettings();
}
PhysicsModule::~PhysicsModule() = default;
void PhysicsModule::Simulate(float fixedDelta) {
    impl_->Step(fixedDelta);
}
void PhysicsModule::AfterSimulate() {
    impl_->AfterStep();
}
void PhysicsModule::OnShutdown() {}
int PhysicsModule::bodyCount() const {
    return impl_->bodyCount();
}
int PhysicsModule::staticColliderCount() const {
    return impl_->staticCount();
}

}  // namespace engine
