// Colliders on the world side: shapes built from their fields, static colliders and triggers
// as their own Bullet objects, solid colliders handed to their body.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::detail {

namespace {
constexpr float kMaxExtent = 1e6f;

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
            if (bad(h.x) || bad(h.y) || bad(h.z))
                return *error = "its size is zero, negative or not a number", false;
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
            float cross = d == 0   ? std::max(as.y, as.z)
                          : d == 1 ? std::max(as.x, as.z)
                                   : std::max(as.x, as.y);
            float r = cap.radius() * cross;
            float h = cap.height() * axisScale;
            if (bad(r) || bad(h))
                return *error = "its radius or height is zero, negative or not a number", false;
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

// A static collider goes into the broadphase only, not into the world's object list: Bullet's
// step walks that list several times over (kinematic state, boxes, islands), and a city's
// thousands of buildings never take part in any of it. The broadphase is where the step finds
// the pairs it collides and where every query looks, so both still meet them. A trigger under
// a body moves with it and stays a full member of the world.
void PhysicsWorldImpl::AddObject(ColliderState& s) {
    if (!s.object || s.inWorld) return;
    btCollisionObject& o = *s.object;
    s.broadphaseOnly = s.body == nullptr;
    if (s.broadphaseOnly) {
        btVector3 mn, mx;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
        o.setBroadphaseHandle(broadphase_->createProxy(mn, mx, o.getCollisionShape()->getShapeType(), &o,
                                                       Group(s.layer), Mask(s.layer), dispatcher_.get()));
    } else {
        world_->addCollisionObject(&o, Group(s.layer), Mask(s.layer));
    }
    s.inWorld = true;
}

void PhysicsWorldImpl::RemoveObject(ColliderState& s) {
    if (!s.object || !s.inWorld) return;
    btCollisionObject& o = *s.object;
    if (s.broadphaseOnly) {
        if (btBroadphaseProxy* p = o.getBroadphaseHandle()) {
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(p, dispatcher_.get());
            broadphase_->destroyProxy(p, dispatcher_.get());
            o.setBroadphaseHandle(nullptr);
        }
    } else {
        world_->removeCollisionObject(&o);
    }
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
    watchStale_ = true;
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
    watchStale_ = true;
    auto drop = [&](std::vector<ColliderState*>& v) {
        v.erase(std::remove(v.begin(), v.end(), &s), v.end());
    };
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

btDbvtVolume PhysicsWorldImpl::WakeBox(const btCollisionObject& obj) {
    btVector3 mn, mx;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), mn, mx);
    btVector3 pad(0.1f, 0.1f, 0.1f);
    return btDbvtVolume::FromMM(mn - pad, mx + pad);
}

// The dynamic bodies and their broadphase boxes, gathered once per push: the moves of statics
// only wake bodies, and no body's box changes while the statics are followed. Sorted by the
// boxes' low x, so a wake looks only at the bodies whose x range can reach its boxes.
void PhysicsWorldImpl::GatherSleepers() {
    if (wakeListValid_) return;
    wakeListValid_ = true;
    wakeList_.clear();
    wakeWidest_ = 0;
    for (const auto& b : bodies_) {
        btRigidBody* body = b->body.get();
        if (!body || body->isStaticOrKinematicObject()) continue;
        auto* proxy = static_cast<const btDbvtProxy*>(body->getBroadphaseHandle());
        if (!proxy || !proxy->leaf) continue;
        const btDbvtVolume& v = proxy->leaf->volume;
        wakeList_.push_back({v, body});
        wakeWidest_ = std::max(wakeWidest_, v.Maxs().x() - v.Mins().x());
    }
    wakeByBroadphase_ = wakeList_.size() > kWakeScanBodies;
    // Waking is the same in any order; insertion sort keeps this free of allocations.
    for (size_t i = 1; i < wakeList_.size(); ++i)
        for (size_t j = i; j > 0 && wakeList_[j].volume.Mins().x() < wakeList_[j - 1].volume.Mins().x(); --j)
            std::swap(wakeList_[j], wakeList_[j - 1]);
}

void PhysicsWorldImpl::WakeAround(std::span<const btDbvtVolume> boxes) {
    GatherSleepers();
    // A few bodies are cheaper to check one by one than the broadphase's trees, which hold every
    // static too. Each body's own broadphase box is read, so both ways wake the same bodies.
    if (!wakeByBroadphase_) {
        btScalar lo = BT_LARGE_FLOAT, hi = -BT_LARGE_FLOAT;
        for (const btDbvtVolume& box : boxes) {
            lo = std::min(lo, box.Mins().x());
            hi = std::max(hi, box.Maxs().x());
        }
        // A body starting left of lo - widest ends left of lo.
        auto first = std::lower_bound(wakeList_.begin(), wakeList_.end(), lo - wakeWidest_,
                                      [](const WakeEntry& e, btScalar x) { return e.volume.Mins().x() < x; });
        for (auto it = first; it != wakeList_.end() && it->volume.Mins().x() <= hi; ++it)
            for (const btDbvtVolume& box : boxes)
                if (Intersect(it->volume, box)) {
                    it->body->activate(true);
                    break;
                }
        return;
    }
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            if (o && o->getUserIndex() == kProxyBody && !o->isStaticOrKinematicObject()) o->activate(true);
            return true;
        }
    } waker;
    for (const btDbvtVolume& box : boxes) broadphase_->aabbTest(box.Mins(), box.Maxs(), waker);
}

// A static collider or a trigger under a body follows its object's layer and transform; a
// moved static wakes what rested on it, where it was and where it is now.
void PhysicsWorldImpl::FollowCollider(ColliderState& s, bool wake) {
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
        if (wake && s.object) {
            const btDbvtVolume box = WakeBox(*s.object);
            WakeAround({&box, 1});
        }
        return;
    }
    if (!s.object) return;
    btTransform pose = ColliderWorldPose(*s.collider, scale);
    if (!Finite(FromBt(pose.getOrigin())) || !Finite(FromBt(pose.getRotation()))) {
        Log::Error("collider not moved: its position is not a number", o);
        return;
    }
    btDbvtVolume boxes[2];
    if (wake) boxes[0] = WakeBox(*s.object);  // what rested on it, where it was
    s.object->setWorldTransform(pose);
    s.object->setInterpolationWorldTransform(pose);
    if (s.inWorld) world_->updateSingleAabb(s.object.get());
    if (wake) {
        boxes[1] = WakeBox(*s.object);
        WakeAround(boxes);
    }
}

}  // namespace engine::detail
