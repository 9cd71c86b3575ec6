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

LayerMatrix& PhysicsWorldImpl::LayerMasks() {
    return State().layerMasks;
}

PhysicsWorldImpl* PhysicsWorldImpl::Current() {
    return State().world;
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
    State().world = this;
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    Shutdown();
    if (PhysicsState& state = State(); state.world == this) state.world = nullptr;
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
    if (refilter_) Refilter();
}

// Pushes what game code changed since the last step: moved statics and triggers, teleported
// or kinematic bodies, layers.
void PhysicsWorldImpl::PushTransforms() {
    RebuildDirty();
    for (ColliderState* s : statics_) FollowCollider(*s, true);
    for (ColliderState* s : attachedTriggers_) FollowCollider(*s, false);
    for (auto& b : bodies_) PushBody(*b);
    PrepareJoints();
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
    WriteBackPoses();
    DropBrokenJoints();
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
