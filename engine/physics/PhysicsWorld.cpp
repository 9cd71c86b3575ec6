// The physics world: set-up, the step and what runs around it (pushing moved transforms
// before, writing poses back and delivering callbacks after). Colliders, bodies, joints,
// contacts and filtering each have their own file beside this one.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/detail/IslandWorld.h"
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
    dispatcher_ = std::make_unique<PairDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<IslandWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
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
    for (auto& v : vehicles_) {
        DetachVehicle(*v);
        if (v->handle) v->handle->state_ = nullptr;
    }
    vehicles_.clear();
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
    for (auto& [t, w] : watched_)
        if (Transform* alive = w->ref.Get()) alive->SetWatched(nullptr);
    watched_.clear();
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
// or kinematic bodies, layers. Only the watched transforms that moved are looked at, unless
// colliders or bodies came or went, or a layer changed: then everything is.
void PhysicsWorldImpl::PushTransforms() {
    RebuildDirty();
    wakeListValid_ = false;
    Transform::TakeMoved(moved_);
    const uint64_t layers = SceneObject::layerChanges();
    if (watchStale_ || layers != layerChanges_) {
        if (watchStale_) RebuildWatches();
        layerChanges_ = layers;
        PushEverything();
    } else {
        PushMoved();
    }
    moved_.clear();
    wakeListValid_ = false;
    PrepareJoints();
}

void PhysicsWorldImpl::PushEverything() {
    for (ColliderState* s : statics_) FollowCollider(*s, true);
    for (ColliderState* s : attachedTriggers_) FollowCollider(*s, false);
    for (auto& b : bodies_) {
        b->pushMark = false;
        PushBody(*b);
    }
    pendingMoves_ = false;
}

void PhysicsWorldImpl::PushMoved() {
    bool anyBody = pendingMoves_;
    for (Transform* t : moved_) {
        const Watch* w = static_cast<const Watch*>(t->watchTag());
        if (!w) continue;
        for (ColliderState* s : w->colliders) FollowCollider(*s, s->body == nullptr);
        for (BodyState* b : w->bodies) {
            b->pushMark = true;
            anyBody = true;
        }
    }
    pendingMoves_ = false;
    if (!anyBody) return;
    // In body order, parents before children, as a full push goes.
    for (auto& b : bodies_)
        if (b->pushMark) {
            b->pushMark = false;
            PushBody(*b);
        }
}

void PhysicsWorldImpl::WatchTransform(Transform* t, ColliderState* s, BodyState* b) {
    if (!t) return;
    std::unique_ptr<Watch>& slot = watched_[t];
    if (!slot) {
        slot = std::make_unique<Watch>();
        slot->ref.Reset(t);
        t->SetWatched(slot.get());
    }
    Watch& w = *slot;
    if (s) w.colliders.push_back(s);
    if (b && std::find(w.bodies.begin(), w.bodies.end(), b) == w.bodies.end()) w.bodies.push_back(b);
}

void PhysicsWorldImpl::RebuildWatches() {
    watchStale_ = false;
    for (auto& [t, w] : watched_)
        if (Transform* alive = w->ref.Get()) alive->SetWatched(nullptr);
    watched_.clear();
    for (ColliderState* s : statics_)
        if (s->collider) WatchTransform(s->collider->transform(), s, nullptr);
    for (ColliderState* s : attachedTriggers_)
        if (s->collider) WatchTransform(s->collider->transform(), s, nullptr);
    for (auto& b : bodies_) {
        if (!b->rb) continue;
        WatchTransform(b->rb->transform(), nullptr, b.get());
        for (ColliderState* s : b->solids)
            if (s->collider) WatchTransform(s->collider->transform(), nullptr, b.get());
    }
}

void PhysicsWorldImpl::SyncTransforms() {
    PushTransforms();
}

void PhysicsWorldImpl::Step(float dt) {
    if (!(dt > 0)) return;
    lastDt_ = dt;
    PushTransforms();
    AttachVehicles();
    world_->stepSimulation(dt, 0, dt);
}

void PhysicsWorldImpl::AfterStep() {
    WriteBackPoses();
    DropBrokenJoints();
    CollectContacts();
    // The step's events move out first: a callback that steps the world again fills a list
    // of its own.
    EventList batch;
    std::swap(batch, events_);
    Dispatch({batch.items.data(), batch.count});
    batch.count = 0;
    if (events_.count == 0) std::swap(events_, batch);  // keep the storage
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
