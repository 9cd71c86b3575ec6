// The physics world: mirrors bodies, colliders and joints into Bullet, steps it, writes poses
// back and turns contact manifolds into callbacks.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Guard.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/JsonLoad.h"
#include "engine/data/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"

namespace engine::detail {

namespace {
PhysicsWorldImpl* g_world = nullptr;
// Points farther apart than this are near misses Bullet keeps for warm starting, not contacts.
constexpr float kTouchDistance = 0.01f;
constexpr float kMaxExtent = 1e6f;

bool FiniteF(float f) { return std::isfinite(f); }

// Builds a rotation whose X axis is `axis` (for hinge frames).
btMatrix3x3 BasisWithX(btVector3 axis) {
    axis.safeNormalize();
    if (axis.length2() < 0.5f) axis = btVector3(1, 0, 0);
    btVector3 y, z;
    btPlaneSpace1(axis, y, z);
    return btMatrix3x3(axis.x(), y.x(), z.x(), axis.y(), y.y(), z.y(), axis.z(), y.z(), z.z());
}

// Unordered lists with O(1) removal (a scene unload removes thousands).
void ListAdd(std::vector<ColliderState*>& v, ColliderState& s) {
    s.listIndex = v.size();
    v.push_back(&s);
}
void ListRemove(std::vector<ColliderState*>& v, ColliderState& s) {
    if (s.listIndex < v.size() && v[s.listIndex] == &s) {
        v[s.listIndex] = v.back();
        v[s.listIndex]->listIndex = s.listIndex;
        v.pop_back();
        s.listIndex = SIZE_MAX;
    }
}
}  // namespace

bool Finite(Vector3 v) { return FiniteF(v.x) && FiniteF(v.y) && FiniteF(v.z); }
bool Finite(Quaternion q) { return FiniteF(q.x) && FiniteF(q.y) && FiniteF(q.z) && FiniteF(q.w); }

bool ListenerCache::Listens(const SceneObject* o) {
    if (!o) return false;
    const auto& comps = o->components();
    if (comps.size() != componentCount) {
        componentCount = comps.size();
        any = false;
        for (const auto& c : comps)
            if (c->hookMask() & kHookPhysics) any = true;
    }
    return any;
}

std::array<uint32_t, 32>& PhysicsWorldImpl::LayerMasks() {
    static std::array<uint32_t, 32> masks = [] {
        std::array<uint32_t, 32> m;
        m.fill(0xFFFFFFFFu);
        return m;
    }();
    return masks;
}

PhysicsWorldImpl* PhysicsWorldImpl::Current() { return g_world; }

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

void PhysicsWorldImpl::LoadSettings() {
    Layers::ResetNames();
    LayerMasks().fill(0xFFFFFFFFu);
    std::string error;
    const Json* j = Resources::LoadJson("physics.json", &error);
    if (!j) {
        if (!error.empty() && Resources::Locate("physics.json")) Log::Error("physics.json: " + error);
        return;
    }
    auto layerOf = [](const Json& v) -> int {
        if (v.is_number_integer()) {
            int l = -1;
            return JsonNumber(v, l) && l >= 0 && l < 32 ? l : -1;
        }
        if (v.is_string()) return Layers::NameToLayer(v.get<std::string>());
        return -1;
    };
    if (auto it = j->find("layers"); it != j->end() && it->is_object()) {
        for (auto l = it->begin(); l != it->end(); ++l) {
            int n = -1;
            try {
                n = std::stoi(l.key());
            } catch (...) {
            }
            if (n < 0 || n > 31 || !l.value().is_string()) {
                Log::Error("physics.json: layers." + l.key() + ": expected a layer number 0-31 and a name");
                continue;
            }
            Layers::SetName(n, l.value().get<std::string>());
        }
    }
    if (auto it = j->find("ignoreCollisions"); it != j->end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& p = (*it)[i];
            int a = p.is_array() && p.size() == 2 ? layerOf(p[0]) : -1;
            int b = p.is_array() && p.size() == 2 ? layerOf(p[1]) : -1;
            if (a < 0 || b < 0) {
                Log::Error("physics.json: ignoreCollisions[" + std::to_string(i) + "]: expected two known layers");
                continue;
            }
            LayerMasks()[static_cast<size_t>(a)] &= ~(1u << b);
            LayerMasks()[static_cast<size_t>(b)] &= ~(1u << a);
        }
    }
    if (auto it = j->find("gravity"); it != j->end()) {
        Vector3 g;
        if (it->is_array() && it->size() == 3 && JsonNumber((*it)[0], g.x) && JsonNumber((*it)[1], g.y) &&
            JsonNumber((*it)[2], g.z))
            SetGravity(g);
        else
            Log::Error("physics.json: gravity: expected [x, y, z]");
    }
}

void PhysicsWorldImpl::SetGravity(Vector3 g) {
    if (!Finite(g)) return;
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (auto& b : bodies_)
        if (b->body) {
            ApplySettingsToBody(*b);
            b->body->activate(true);
        }
}

// ---- filtering ----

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

// ---- colliders ----

BodyState* PhysicsWorldImpl::BodyFor(const Collider& c) const {
    for (const SceneObject* o = c.owner(); o; o = o->parent()) {
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->state_) return rb->state_;
    }
    return nullptr;
}

btTransform PhysicsWorldImpl::ColliderWorldPose(const Collider& c, Vector3 scale) {
    const Transform* t = c.transform();
    Quaternion rot = t->rotation();
    Vector3 pos = t->position() + rot * Vector3::Scale(c.center(), scale);
    return btTransform(ToBt(rot), ToBt(pos));
}

bool PhysicsWorldImpl::BuildShape(ColliderState& s, bool forceConvex, std::string* error) {
    Collider& c = *s.collider;
    Vector3 sc = c.transform()->lossyScale();
    Vector3 as{std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)};
    s.scale = sc;
    s.shape.reset();
    s.mesh.reset();
    if (!Finite(sc) || !Finite(c.center())) return *error = "its scale or centre is not a number", false;
    auto bad = [](float v) { return !(v > 0) || !std::isfinite(v) || v > kMaxExtent; };
    switch (c.kind()) {
        case Collider::Kind::Box: {
            Vector3 h = Vector3::Scale(static_cast<BoxCollider&>(c).size(), as) * 0.5f;
            if (bad(h.x) || bad(h.y) || bad(h.z)) return *error = "its size is zero, negative or not a number", false;
            s.shape = std::make_unique<btBoxShape>(ToBt(h));
            break;
        }
        case Collider::Kind::Sphere: {
            float r = static_cast<SphereCollider&>(c).radius() * std::max({as.x, as.y, as.z});
            if (bad(r)) return *error = "its radius is zero, negative or not a number", false;
            s.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int d = std::clamp(cap.direction(), 0, 2);
            float axisScale = d == 0 ? as.x : d == 1 ? as.y : as.z;
            float cross = d == 0 ? std::max(as.y, as.z) : d == 1 ? std::max(as.x, as.z) : std::max(as.x, as.y);
            float r = cap.radius() * cross;
            float h = cap.height() * axisScale;
            if (bad(r) || bad(h)) return *error = "its radius or height is zero, negative or not a number", false;
            float cyl = std::max(0.0f, h - 2 * r);
            if (d == 0)
                s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (d == 1)
                s.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else
                s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            break;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<MeshCollider&>(c);
            const auto& v = m.vertices();
            const auto& t = m.triangles();
            if (t.size() < 3 || t.size() % 3 != 0) return *error = "its mesh has no triangles", false;
            for (int i : t)
                if (i < 0 || static_cast<size_t>(i) >= v.size())
                    return *error = "its mesh has a triangle index outside its vertices", false;
            for (const Vector3& p : v)
                if (!Finite(p)) return *error = "its mesh has a vertex that is not a number", false;
            if (as.x <= 0 || as.y <= 0 || as.z <= 0) return *error = "its scale is zero", false;
            if (m.convex() || forceConvex) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (int i : t) hull->addPoint(ToBt(Vector3::Scale(v[static_cast<size_t>(i)], sc)), false);
                hull->recalcLocalAabb();
                s.shape = std::move(hull);
            } else {
                s.mesh = std::make_unique<btTriangleMesh>();
                for (size_t i = 0; i + 2 < t.size(); i += 3)
                    s.mesh->addTriangle(ToBt(Vector3::Scale(v[static_cast<size_t>(t[i])], sc)),
                                        ToBt(Vector3::Scale(v[static_cast<size_t>(t[i + 1])], sc)),
                                        ToBt(Vector3::Scale(v[static_cast<size_t>(t[i + 2])], sc)));
                s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
            }
            break;
        }
    }
    return true;
}

void PhysicsWorldImpl::AddObject(ColliderState& s) {
    if (!s.object || s.inWorld) return;
    world_->addCollisionObject(s.object.get(), Group(s.layer), Mask(s.layer));
    s.inWorld = true;
}

void PhysicsWorldImpl::RemoveObject(ColliderState& s) {
    if (!s.object || !s.inWorld) return;
    world_->removeCollisionObject(s.object.get());
    s.inWorld = false;
}

// A static collider or a trigger under a body: its own Bullet object at its own pose.
void PhysicsWorldImpl::PlaceStatic(ColliderState& s) {
    RemoveObject(s);
    s.object.reset();
    std::string error;
    if (!BuildShape(s, false, &error)) {
        s.rejected = true;
        Log::Error("collider rejected: " + error, s.collider->owner());
        return;
    }
    btTransform pose = ColliderWorldPose(*s.collider, s.scale);
    if (!Finite(FromBt(pose.getOrigin())) || !Finite(FromBt(pose.getRotation()))) {
        s.rejected = true;
        Log::Error("collider rejected: its position is not a number", s.collider->owner());
        return;
    }
    s.rejected = false;
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setWorldTransform(pose);
    s.object->setUserPointer(&s);
    s.object->setUserIndex(kProxyCollider);
    const PhysicMaterial& m = s.collider->material();
    // Bullet multiplies both sides' values; square roots make that the geometric mean.
    s.object->setFriction(std::sqrt(std::max(0.0f, m.dynamicFriction)));
    s.object->setRestitution(std::sqrt(std::clamp(m.bounciness, 0.0f, 1.0f)));
    int flags = s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (s.body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        s.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        s.object->setActivationState(ISLAND_SLEEPING);  // pairs of two sleepers are skipped
    }
    s.object->setCollisionFlags(flags);
    s.poseVersion = s.collider->transform()->poseVersion();
    s.layer = s.collider->owner()->layer();
    AddObject(s);
}

void PhysicsWorldImpl::AttachCollider(ColliderState& s) {
    s.trigger = s.collider->isTrigger();
    s.layer = s.collider->owner()->layer();
    s.body = BodyFor(*s.collider);
    if (s.body && !s.trigger) {
        s.body->solids.push_back(&s);
        s.body->dirty = true;
        dirtyBodies_.push_back(s.body);
        RemoveObject(s);
        s.object.reset();
        return;
    }
    if (s.body) {
        s.body->triggers.push_back(&s);
        ListAdd(attachedTriggers_, s);
    } else {
        ListAdd(statics_, s);
    }
    PlaceStatic(s);
}

void PhysicsWorldImpl::DetachCollider(ColliderState& s) {
    auto drop = [&](std::vector<ColliderState*>& v) { v.erase(std::remove(v.begin(), v.end(), &s), v.end()); };
    if (s.body) {
        if (std::find(s.body->solids.begin(), s.body->solids.end(), &s) != s.body->solids.end()) {
            if (s.shape) s.body->retiredShapes.push_back(std::move(s.shape));
            if (s.mesh) s.body->retiredMeshes.push_back(std::move(s.mesh));
        }
        drop(s.body->solids);
        drop(s.body->triggers);
        s.body->dirty = true;
        dirtyBodies_.push_back(s.body);
    }
    ListRemove(statics_, s);
    ListRemove(attachedTriggers_, s);
    drop(dirtyColliders_);
    RemoveObject(s);
    s.object.reset();
    s.body = nullptr;
}

void PhysicsWorldImpl::AddCollider(Collider& c) {
    if (c.state_ || shuttingDown_) return;
    auto owned = std::make_unique<ColliderState>();
    ColliderState& s = *owned;
    s.collider = &c;
    s.ref.Reset(&c);
    c.state_ = &s;
    colliders_.emplace(&s, std::move(owned));
    AttachCollider(s);
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    // Everything is settled before the exits go out: their listeners may destroy anything,
    // this collider included.
    std::vector<Event> exits;
    SendExitsFor(*s, exits);
    DetachCollider(*s);
    c.state_ = nullptr;
    colliders_.erase(s);
    Dispatch(exits);
}

void PhysicsWorldImpl::ColliderChanged(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    if (s->trigger != c.isTrigger()) {  // moves between a body's shape and an own object
        std::vector<Event> exits;
        SendExitsFor(*s, exits);
        DetachCollider(*s);
        AttachCollider(*s);
        Dispatch(exits);
        return;
    }
    if (s->body && !s->trigger) {
        s->body->dirty = true;
        dirtyBodies_.push_back(s->body);
    } else {
        dirtyColliders_.push_back(s);
    }
}

// ---- bodies ----

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
    if (rb.state_ || shuttingDown_) return;
    auto owned = std::make_unique<BodyState>();
    BodyState& b = *owned;
    b.rb = &rb;
    b.ref.Reset(&rb);
    b.layer = rb.owner()->layer();
    for (const SceneObject* o = rb.owner()->parent(); o; o = o->parent()) ++b.depth;
    rb.state_ = &b;
    auto pos = std::upper_bound(bodies_.begin(), bodies_.end(), b.depth,
                                [](int d, const std::unique_ptr<BodyState>& e) { return d < e->depth; });
    bodies_.insert(pos, std::move(owned));
    // Colliders below that now belong to this body move over to it.
    std::vector<Collider*> below = rb.owner()->GetComponentsInChildren<Collider>(false);
    std::vector<Event> exits;
    for (Collider* c : below) {
        ColliderState* s = c->state_;
        if (!s || BodyFor(*c) != &b) continue;
        SendExitsFor(*s, exits);
        DetachCollider(*s);
        AttachCollider(*s);
    }
    b.dirty = true;
    dirtyBodies_.push_back(&b);
    Dispatch(exits);
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    for (auto& j : joints_)
        if (j->a == b || j->b == b) {
            DropJoint(*j);
            j->dirty = true;
        }
    RemoveBodyFromWorld(*b);
    rb.state_ = nullptr;
    std::vector<ColliderState*> parts = b->solids;
    parts.insert(parts.end(), b->triggers.begin(), b->triggers.end());
    std::vector<Event> exits;
    for (ColliderState* s : parts) {
        SendExitsFor(*s, exits);
        DetachCollider(*s);
    }
    dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), b), dirtyBodies_.end());
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == b; });
    std::unique_ptr<BodyState> keep;
    if (it != bodies_.end()) {
        keep = std::move(*it);
        bodies_.erase(it);
    }
    // The colliders stay in the world as static ones (or join a body above), unless their
    // objects are going away too.
    for (ColliderState* s : parts) {
        SceneObject* o = s->collider->owner();
        if (!o->IsDestroying() && o->activeInHierarchy() && s->collider->enabled()) AttachCollider(*s);
    }
    Dispatch(exits);
}

void PhysicsWorldImpl::BodyChanged(Rigidbody& rb) {
    if (BodyState* b = rb.state_) {
        if (b->body) ApplySettingsToBody(*b);
        if (b->built && b->body && (b->body->isKinematicObject() != rb.isKinematic())) {
            b->dirty = true;
            dirtyBodies_.push_back(b);
        }
    }
}

void PhysicsWorldImpl::RemoveBodyFromWorld(BodyState& b) {
    if (b.body && b.inWorld) world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorldImpl::ApplySettingsToBody(BodyState& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    float dt = std::max(1e-4f, Time::fixedDeltaTime());
    // Per-step factor 1 / (1 + drag * dt), expressed as Bullet's per-second damping.
    auto damping = [dt](float drag) {
        if (!(drag > 0)) return 0.0f;
        float d = 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
        return std::clamp(d, 0.0f, 1.0f);
    };
    body.setDamping(damping(rb.drag()), damping(rb.angularDrag()));
    uint32_t c = rb.constraints();
    body.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
    if (rb.useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (!rb.isKinematic()) {
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = body.getCollisionShape();
        if (shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
            shape->calculateLocalInertia(rb.mass(), inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * rb.mass());
        body.setMassProps(rb.mass(), inertia);
        body.updateInertiaTensor();
    }
}

void PhysicsWorldImpl::RebuildBody(BodyState& b) {
    b.dirty = false;
    Rigidbody& rb = *b.rb;
    btVector3 keepVel = b.body ? b.body->getLinearVelocity() : ToBt(rb.initialVelocity_);
    btVector3 keepAng = b.body ? b.body->getAngularVelocity() : ToBt(rb.initialAngularVelocity_);
    // Forces added since the last step survive a rebuild.
    btVector3 keepForce = b.body ? b.body->getTotalForce() : btVector3(0, 0, 0);
    btVector3 keepTorque = b.body ? b.body->getTotalTorque() : btVector3(0, 0, 0);
    for (auto& j : joints_)  // their constraints point at the Bullet body about to go
        if (j->a == &b || j->b == &b) {
            DropJoint(*j);
            j->dirty = true;
        }
    RemoveBodyFromWorld(b);
    b.body.reset();
    b.compound.reset();
    b.empty.reset();
    b.retiredShapes.clear();
    b.retiredMeshes.clear();

    const Transform* t = rb.transform();
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    if (!Finite(pos) || !Finite(rot)) {
        if (!b.rejected) Log::Error("rigidbody rejected: its position is not a number", rb.owner());
        b.rejected = true;
        b.writtenPose = t->poseVersion();
        return;
    }
    b.rejected = false;
    btTransform bodyFrame(ToBt(rot), ToBt(pos));
    btTransform toLocal = bodyFrame.inverse();

    // Child shapes and their poses in the object's frame.
    struct Part {
        ColliderState* s;
        btTransform local;
        float volume;
    };
    std::vector<Part> parts;
    const bool dynamic = !rb.isKinematic();
    for (ColliderState* s : b.solids) {
        std::string error;
        if (!BuildShape(*s, dynamic, &error)) {
            if (!s->rejected) Log::Error("collider rejected: " + error, s->collider->owner());
            s->rejected = true;
            continue;
        }
        if (dynamic && s->collider->kind() == Collider::Kind::Mesh &&
            !static_cast<MeshCollider*>(s->collider)->convex())
            Log::Warning("a non-convex mesh collider under a moving body is used as its convex hull",
                         s->collider->owner());
        s->rejected = false;
        btTransform local = toLocal * ColliderWorldPose(*s->collider, s->scale);
        btVector3 mn, mx;
        s->shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = mx - mn;
        parts.push_back({s, local, std::max(1e-6f, e.x() * e.y() * e.z())});
    }
    if (rb.autoCenterOfMass_) {
        btVector3 sum(0, 0, 0);
        float total = 0;
        for (const Part& p : parts) {
            sum += p.local.getOrigin() * p.volume;
            total += p.volume;
        }
        b.com = total > 0 ? sum / total : btVector3(0, 0, 0);
    } else {
        b.com = ToBt(rb.centerOfMass_);
    }
    btCollisionShape* shape = nullptr;
    const bool direct = parts.size() == 1 && (parts[0].local.getOrigin() - b.com).length2() < 1e-10f &&
                        parts[0].local.getBasis() == btMatrix3x3::getIdentity();
    if (direct) {
        shape = parts[0].s->shape.get();
    } else if (!parts.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (const Part& p : parts) {
            btTransform child = p.local;
            child.setOrigin(child.getOrigin() - b.com);
            b.compound->addChildShape(child, p.s->shape.get());
        }
        shape = b.compound.get();
    } else {
        b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    }
    // Rejected colliders have no shape; keep the compound's child order equal to solids.
    std::vector<ColliderState*> order;
    for (const Part& p : parts) order.push_back(p.s);
    for (ColliderState* s : b.solids)
        if (s->rejected) order.push_back(s);
    b.solids = order;

    btRigidBody::btRigidBodyConstructionInfo ci(dynamic ? rb.mass() : 0, nullptr, shape);
    ci.m_startWorldTransform = btTransform(bodyFrame.getBasis(), bodyFrame * b.com);
    if (!parts.empty()) {
        const PhysicMaterial& m = parts[0].s->collider->material();
        ci.m_friction = std::sqrt(std::max(0.0f, m.dynamicFriction));
        ci.m_restitution = std::sqrt(std::clamp(m.bounciness, 0.0f, 1.0f));
    }
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kProxyBody);
    if (dynamic) {
        b.body->setLinearVelocity(keepVel);
        b.body->setAngularVelocity(keepAng);
        b.body->applyCentralForce(keepForce);
        b.body->applyTorque(keepTorque);
        // Small fast bodies (shots, debris) sweep so they do not pass through thin walls.
        if (!parts.empty()) {
            btVector3 c;
            btScalar r;
            shape->getBoundingSphere(c, r);
            b.body->setCcdMotionThreshold(r * 0.5f);
            b.body->setCcdSweptSphereRadius(r * 0.4f);
        }
    } else {
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->setActivationState(DISABLE_DEACTIVATION);
    }
    b.layer = rb.owner()->layer();
    world_->addRigidBody(b.body.get(), Group(b.layer), Mask(b.layer));
    b.inWorld = true;
    ApplySettingsToBody(b);
    b.writtenPose = t->poseVersion();
    b.built = true;
    for (auto& j : joints_)
        if (!j->constraint) j->dirty = true;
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

void PhysicsWorldImpl::RefilterAll() { refilter_ = true; }

void PhysicsWorldImpl::WakeAround(const btCollisionObject& obj) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            if (o && o->getUserIndex() == kProxyBody && !o->isStaticOrKinematicObject()) o->activate(true);
            return true;
        }
    } waker;
    btVector3 mn, mx;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), mn, mx);
    btVector3 pad(0.1f, 0.1f, 0.1f);
    broadphase_->aabbTest(mn - pad, mx + pad, waker);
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

// Solid colliders on child objects (animated parts) keep their place on the body: their
// offsets are refreshed before each step; a changed scale rebuilds the body.
void PhysicsWorldImpl::FollowChildren(BodyState& b) {
    const Transform* t = b.rb->transform();
    btTransform toLocal = btTransform(ToBt(t->rotation()), ToBt(t->position())).inverse();
    bool changed = false;
    const int n = std::min(b.compound->getNumChildShapes(), static_cast<int>(b.solids.size()));
    for (int i = 0; i < n; ++i) {
        ColliderState& s = *b.solids[static_cast<size_t>(i)];
        if (s.collider->owner() == b.rb->owner()) continue;  // the body's own: never moves
        Vector3 scale = s.collider->transform()->lossyScale();
        if (!(scale == s.scale)) {
            b.dirty = true;
            dirtyBodies_.push_back(&b);
            return;
        }
        btTransform local = toLocal * ColliderWorldPose(*s.collider, scale);
        local.setOrigin(local.getOrigin() - b.com);
        const btTransform& now = b.compound->getChildTransform(i);
        if ((now.getOrigin() - local.getOrigin()).length2() < 1e-8f &&
            std::fabs(now.getRotation().dot(local.getRotation())) > 1 - 1e-7f)
            continue;
        b.compound->updateChildTransform(i, local, false);
        changed = true;
    }
    if (changed) {
        b.compound->recalculateLocalAabb();
        if (b.inWorld) world_->updateSingleAabb(b.body.get());
    }
}

void PhysicsWorldImpl::SyncTransforms() { PushTransforms(); }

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

// ---- joints ----

void PhysicsWorldImpl::AddJoint(Joint& j) {
    if (j.state_ || shuttingDown_) return;
    auto owned = std::make_unique<JointState>();
    owned->joint = &j;
    owned->ref.Reset(&j);
    owned->wantsConnected = j.connectedBody_.Get() != nullptr;
    j.state_ = owned.get();
    joints_.push_back(std::move(owned));
}

void PhysicsWorldImpl::RemoveJoint(Joint& j) {
    JointState* s = j.state_;
    if (!s) return;
    DropJoint(*s);
    j.state_ = nullptr;
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](auto& p) { return p.get() == s; });
    if (it != joints_.end()) joints_.erase(it);
}

void PhysicsWorldImpl::JointChanged(Joint& j) {
    if (JointState* s = j.state_) {
        if (j.connectedBody_.Get()) s->wantsConnected = true;
        DropJoint(*s);
        s->dirty = true;
        s->framed = false;
    }
}

void PhysicsWorldImpl::DropJoint(JointState& j) {
    if (j.constraint) world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.a && j.a->body) j.a->body->activate(true);
    if (j.b && j.b->body) j.b->body->activate(true);
    j.a = j.b = nullptr;
}

void PhysicsWorldImpl::BuildJoint(JointState& js) {
    Joint* j = js.ref.Get();
    if (!j) return;
    Rigidbody* own = j->GetComponent<Rigidbody>();
    BodyState* a = own ? own->state_ : nullptr;
    Rigidbody* other = j->connectedBody_.Get();
    BodyState* b = other ? other->state_ : nullptr;
    if (!a || !a->body || (js.wantsConnected && (!b || !b->body)) || a == b) return;
    js.dirty = false;
    js.a = a;
    js.b = b;
    auto objectFrame = [](const Transform* t) { return btTransform(ToBt(t->rotation()), ToBt(t->position())); };
    if (!js.framed) {
        // The joint's frames are fixed in each object's space the first time it is built, so
        // a body rebuilt later (a collider added or removed) keeps the same joint.
        const Transform* ta = own->transform();
        Vector3 anchorWorld = ta->TransformPoint(j->anchor_);
        Vector3 connectedWorld;
        if (j->autoConfigureConnectedAnchor_) {
            connectedWorld = anchorWorld;
            j->connectedAnchor_ = other ? other->transform()->InverseTransformPoint(anchorWorld) : anchorWorld;
        } else {
            connectedWorld = other ? other->transform()->TransformPoint(j->connectedAnchor_) : j->connectedAnchor_;
        }
        btMatrix3x3 basis = BasisWithX(ToBt(ta->TransformDirection(j->axis_)));
        js.objectFrameA = objectFrame(ta).inverse() * btTransform(basis, ToBt(anchorWorld));
        btTransform worldB(basis, ToBt(connectedWorld));
        js.objectFrameB = other ? objectFrame(other->transform()).inverse() * worldB : worldB;
        js.framed = true;
    }
    // Bullet's body frame sits at the centre of mass.
    btTransform frameA = btTransform(btMatrix3x3::getIdentity(), -a->com) * js.objectFrameA;
    btTransform frameB = b ? btTransform(btMatrix3x3::getIdentity(), -b->com) * js.objectFrameB : js.objectFrameB;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    if (j->type() == Joint::Type::Spring) {
        js.localA = frameA.getOrigin();
        js.localB = frameB.getOrigin();
        if (b) {
            // The spring force is ours; a constraint with every axis free only keeps the two
            // bodies from colliding with each other, as with the other joints.
            js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, *b->body, frameA, frameB);
            js.constraint->setLinearLowerLimit(btVector3(1, 1, 1));
            js.constraint->setLinearUpperLimit(btVector3(-1, -1, -1));
            js.constraint->setAngularLowerLimit(btVector3(1, 1, 1));
            js.constraint->setAngularUpperLimit(btVector3(-1, -1, -1));
            world_->addConstraint(js.constraint.get(), true);
        }
        return;
    }
    js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, bodyB, frameA, frameB);
    auto& c = *js.constraint;
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    c.setAngularLowerLimit(btVector3(0, 0, 0));
    c.setAngularUpperLimit(btVector3(0, 0, 0));
    if (j->type() == Joint::Type::Hinge) {
        auto* h = static_cast<HingeJoint*>(j);
        if (h->useLimits_) {
            float lo = std::clamp(h->limits_.min, -180.0f, 180.0f) * kDeg2Rad;
            float hi = std::clamp(h->limits_.max, -180.0f, 180.0f) * kDeg2Rad;
            if (lo > hi) std::swap(lo, hi);
            c.setLimit(3, lo, hi);
            c.setBounce(3, std::clamp(h->limits_.bounciness, 0.0f, 1.0f));
        } else {
            c.setLimit(3, 1, -1);  // lower above upper: free
        }
        if (h->useSpring_) {
            c.enableSpring(3, true);
            c.setStiffness(3, std::max(0.0f, h->spring_.spring));
            c.setDamping(3, std::max(0.0f, h->spring_.damper));
            c.setEquilibriumPoint(3, h->spring_.targetPosition * kDeg2Rad);
        }
        if (h->useMotor_) {
            c.enableMotor(3, true);
            c.setTargetVelocity(3, h->motor_.targetVelocity * kDeg2Rad);
            c.setMaxMotorForce(3, std::max(0.0f, h->motor_.force));
        }
    }
    float limit = std::min(j->breakForce_, j->breakTorque_);
    if (std::isfinite(limit)) c.setBreakingImpulseThreshold(std::max(0.0f, limit) * lastDt_);
    world_->addConstraint(&c, true);
    a->body->activate(true);
    if (b) b->body->activate(true);
}

void PhysicsWorldImpl::ApplySpring(JointState& js) {
    if (js.dirty || !js.a || !js.a->body) return;
    auto* sj = static_cast<SpringJoint*>(js.joint);
    btRigidBody& A = *js.a->body;
    btRigidBody* B = js.b ? js.b->body.get() : nullptr;
    btVector3 pa = A.getWorldTransform() * js.localA;
    btVector3 pb = B ? B->getWorldTransform() * js.localB : js.localB;
    btVector3 d = pb - pa;
    float dist = d.length();
    float lo = std::max(0.0f, std::min(sj->minDistance_, sj->maxDistance_));
    float hi = std::max(sj->minDistance_, sj->maxDistance_);
    float stretch = dist > hi ? dist - hi : dist < lo ? dist - lo : 0.0f;
    if (stretch == 0 || dist < 1e-6f) return;
    btVector3 dir = d / dist;
    btVector3 ra = pa - A.getCenterOfMassPosition();
    btVector3 rbv = B ? pb - B->getCenterOfMassPosition() : btVector3(0, 0, 0);
    btVector3 va = A.getVelocityInLocalPoint(ra);
    btVector3 vb = B ? B->getVelocityInLocalPoint(rbv) : btVector3(0, 0, 0);
    float along = (vb - va).dot(dir);
    // An explicit spring is stable only while k * dt^2 / m stays below about 1; stiffer
    // settings are clamped there, which still holds the distance within a few millimetres.
    float invMass = A.getInvMass() + (B ? B->getInvMass() : 0.0f);
    if (invMass <= 0) return;
    float dt = lastDt_;
    float k = std::min(std::max(0.0f, sj->spring_), 0.8f / (invMass * dt * dt));
    float c = std::min(std::max(0.0f, sj->damper_), 0.8f / (invMass * dt));
    btVector3 f = dir * (k * stretch + c * along);
    if (!std::isfinite(f.x()) || !std::isfinite(f.y()) || !std::isfinite(f.z())) return;
    A.applyForce(f, ra);
    if (B) B->applyForce(-f, rbv);
    if (A.isActive() || (B && B->isActive())) {
        A.activate();
        if (B) B->activate();
    }
}

// ---- contacts and callbacks ----

Collider* PhysicsWorldImpl::Resolve(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kProxyCollider) {
        auto* s = static_cast<const ColliderState*>(obj->getUserPointer());
        return s ? s->collider : nullptr;
    }
    if (obj->getUserIndex() == kProxyBody) {
        auto* b = static_cast<const BodyState*>(obj->getUserPointer());
        if (!b || b->solids.empty()) return nullptr;
        if (childIndex < 0 || static_cast<size_t>(childIndex) >= b->solids.size() || !b->compound) childIndex = 0;
        ColliderState* s = b->solids[static_cast<size_t>(childIndex)];
        return s->rejected ? nullptr : s->collider;
    }
    return nullptr;
}

bool PhysicsWorldImpl::SideListens(ColliderState& s) {
    if (s.listen.Listens(s.collider->owner())) return true;
    return s.body && s.body->rb->owner() != s.collider->owner() && s.body->listen.Listens(s.body->rb->owner());
}

void PhysicsWorldImpl::AddEvents(const ColliderState& a, const ColliderState& b, bool trigger, EventType type,
                                 const std::vector<ContactPoint>* contacts, Vector3 impulse, Vector3 relVel,
                                 std::vector<Event>& out) {
    auto& sa = const_cast<ColliderState&>(a);
    auto& sb = const_cast<ColliderState&>(b);
    for (int side = 0; side < 2; ++side) {
        ColliderState& self = side == 0 ? sa : sb;
        ColliderState& other = side == 0 ? sb : sa;
        if (!self.collider || !other.collider || !SideListens(self)) continue;
        Event e;
        e.type = type;
        e.self.Reset(self.collider);
        e.other.Reset(other.collider);
        if (!trigger && contacts) {
            e.contacts = *contacts;
            if (side == 1)
                for (ContactPoint& p : e.contacts) {
                    p.normal = -p.normal;
                    std::swap(p.thisCollider, p.otherCollider);
                }
        }
        e.impulse = side == 0 ? impulse : -impulse;
        e.relativeVelocity = side == 0 ? relVel : -relVel;
        out.push_back(std::move(e));
    }
}

void PhysicsWorldImpl::CollectContacts() {
    ++stamp_;
    struct Touch {
        ColliderState* a;
        ColliderState* b;
        std::vector<ContactPoint> points;
        Vector3 impulse;
    };
    std::vector<Touch> touches;
    auto stateOf = [&](const btCollisionObject* o, int index) -> ColliderState* {
        Collider* c = Resolve(o, index);
        return c ? c->state_ : nullptr;
    };
    auto quickListens = [&](const btCollisionObject* o) {
        if (o->getUserIndex() == kProxyCollider) {
            auto* s = static_cast<ColliderState*>(o->getUserPointer());
            return s && s->collider && SideListens(*s);
        }
        auto* b = static_cast<BodyState*>(o->getUserPointer());
        if (!b) return false;
        if (b->listen.Listens(b->rb->owner())) return true;
        for (ColliderState* s : b->solids)
            if (s->listen.Listens(s->collider->owner())) return true;
        return false;
    };
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!quickListens(o0) && !quickListens(o1)) continue;
        const size_t first = touches.size();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > kTouchDistance) continue;
            ColliderState* a = stateOf(o0, p.m_index0);
            ColliderState* b = stateOf(o1, p.m_index1);
            if (!a || !b || a == b) continue;
            Touch* t = nullptr;
            for (size_t x = first; x < touches.size(); ++x)
                if (touches[x].a == a && touches[x].b == b) t = &touches[x];
            if (!t) {
                touches.push_back({a, b, {}, {}});
                t = &touches.back();
            }
            ContactPoint cp;
            cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            cp.normal = FromBt(p.m_normalWorldOnB);
            cp.separation = p.getDistance();
            cp.thisCollider = a->collider;
            cp.otherCollider = b->collider;
            t->points.push_back(cp);
            t->impulse += FromBt(p.m_normalWorldOnB * p.getAppliedImpulse());
        }
    }
    auto velocityOf = [](const ColliderState* s) {
        if (!s->body || !s->body->body) return Vector3{};
        return s->body->rb->isKinematic() ? FromBt(s->body->body->getLinearVelocity())
                                          : FromBt(s->body->preStepVelocity);
    };
    for (Touch& t : touches) {
        ColliderState* a = t.a;
        ColliderState* b = t.b;
        if (a > b) {
            std::swap(a, b);
            for (ContactPoint& p : t.points) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
            t.impulse = -t.impulse;
        }
        const bool trigger = a->trigger || b->trigger;
        PairKey key{a, b};
        auto [it, fresh] = pairs_.try_emplace(key);
        PairRecord& rec = it->second;
        if (rec.stamp == stamp_) continue;  // the same pair seen through another manifold
        if (fresh) {
            rec.a.Reset(a->collider);
            rec.b.Reset(b->collider);
            rec.trigger = trigger;
        }
        rec.stamp = stamp_;
        Vector3 relVel = velocityOf(b) - velocityOf(a);
        EventType type = trigger ? (fresh ? EventType::TriggerEnter : EventType::TriggerStay)
                                 : (fresh ? EventType::CollisionEnter : EventType::CollisionStay);
        AddEvents(*a, *b, trigger, type, &t.points, t.impulse, relVel, events_);
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.stamp == stamp_) {
            ++it;
            continue;
        }
        PairRecord rec = it->second;
        it = pairs_.erase(it);
        Collider* ca = rec.a.Get();
        Collider* cb = rec.b.Get();
        if (!ca || !cb || !ca->state_ || !cb->state_) continue;
        AddEvents(*ca->state_, *cb->state_, rec.trigger,
                  rec.trigger ? EventType::TriggerExit : EventType::CollisionExit, nullptr, {}, {}, events_);
    }
}

// A collider leaving the world ends its pairs now; the other side hears the exit.
void PhysicsWorldImpl::SendExitsFor(const ColliderState& s, std::vector<Event>& events) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.a != &s && it->first.b != &s) {
            ++it;
            continue;
        }
        PairRecord rec = it->second;
        const ColliderState* other = it->first.a == &s ? it->first.b : it->first.a;
        it = pairs_.erase(it);
        if (shuttingDown_ || Application::isQuitting()) continue;
        auto& o = const_cast<ColliderState&>(*other);
        if (!o.collider || !rec.a || !rec.b || !SideListens(o)) continue;
        Event e;
        e.type = rec.trigger ? EventType::TriggerExit : EventType::CollisionExit;
        e.self.Reset(o.collider);
        e.other.Reset(s.collider);
        events.push_back(std::move(e));
    }
}

void PhysicsWorldImpl::Dispatch(std::vector<Event>& events) {
    std::vector<Ref<Component>> receivers;
    for (Event& e : events) {
        Collider* self = e.self.Get();
        Collider* other = e.other.Get();
        if (!self || !other || self->IsDestroying()) continue;
        receivers.clear();
        SceneObject* so = self->owner();
        Rigidbody* body = self->attachedRigidbody();
        auto gather = [&](SceneObject* o) {
            if (!o || o->IsDestroying() || !o->activeInHierarchy()) return;
            for (const auto& c : o->components())
                if (c->hookMask() & kHookPhysics) receivers.emplace_back(c.get());
        };
        gather(so);
        if (body && body->owner() != so) gather(body->owner());
        if (receivers.empty()) continue;
        Collision col;
        const bool isCollision = e.type == EventType::CollisionEnter || e.type == EventType::CollisionStay ||
                                 e.type == EventType::CollisionExit;
        for (Ref<Component>& r : receivers) {
            Component* c = r.Get();
            other = e.other.Get();
            if (!c || c->IsDestroying() || !c->owner()->activeInHierarchy() || !other) continue;
            if (isCollision) {
                col.collider = other;
                col.rigidbody = other->attachedRigidbody();
                col.gameObject = col.rigidbody ? col.rigidbody->owner() : other->owner();
                col.transform = col.gameObject->transform();
                col.contacts = e.contacts;
                col.impulse = e.impulse;
                col.relativeVelocity = e.relativeVelocity;
            }
            switch (e.type) {
                case EventType::CollisionEnter: Guard(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(col); }); break;
                case EventType::CollisionStay: Guard(c, "OnCollisionStay", [&] { c->OnCollisionStay(col); }); break;
                case EventType::CollisionExit: Guard(c, "OnCollisionExit", [&] { c->OnCollisionExit(col); }); break;
                case EventType::TriggerEnter: Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); }); break;
                case EventType::TriggerStay: Guard(c, "OnTriggerStay", [&] { c->OnTriggerStay(*other); }); break;
                case EventType::TriggerExit: Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); }); break;
            }
        }
    }
}

}  // namespace engine::detail

namespace engine {

PhysicsModule::PhysicsModule() : impl_(std::make_unique<detail::PhysicsWorldImpl>()) {
    Physics::SetQueriesHitTriggers(true);
    impl_->LoadSettings();
}
PhysicsModule::~PhysicsModule() = default;
void PhysicsModule::Simulate(float fixedDelta) { impl_->Step(fixedDelta); }
void PhysicsModule::AfterSimulate() { impl_->AfterStep(); }
void PhysicsModule::OnShutdown() {}
int PhysicsModule::bodyCount() const { return impl_->bodyCount(); }
int PhysicsModule::staticColliderCount() const { return impl_->staticCount(); }

}  // namespace engine
