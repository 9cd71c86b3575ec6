// Contacts and trigger overlaps: Bullet's manifolds after each step become pairs that enter,
// stay and exit, delivered as callbacks to the components of both sides.
#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/platform/Application.h"

namespace engine::detail {

namespace {
// Points farther apart than this are near misses Bullet keeps for warm starting, not contacts.
constexpr float kTouchDistance = 0.01f;

// A body's velocity as the contact met it: kinematic bodies move at their set velocity.
Vector3 VelocityBeforeStep(const ColliderState* s) {
    // A collider with no body, or whose body has no Bullet object, counts as standing still. For a
    // dynamic body the current Bullet velocity already holds the solver's answer to the contact,
    // so the value saved before the step is used instead.
    if (!s->body || !s->body->body) return Vector3{};
    return s->body->rb->isKinematic() ? FromBt(s->body->body->getLinearVelocity())
                                      : FromBt(s->body->preStepVelocity);
}
}  // namespace

// Answers from the stored flag and rescans the components only when their number differs from that
// of the last scan, so asking for each manifold and each event side stays cheap. A null object
// does not listen and leaves the cache as it was.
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

// The user index tells which kind of state the user pointer holds, so it has to be tested before
// either cast. A body may stand for several colliders, and there the child index picks one of its
// solids.
Collider* PhysicsWorldImpl::Resolve(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kProxyCollider) {
        auto* s = static_cast<const ColliderState*>(obj->getUserPointer());
        return s ? s->collider : nullptr;
    }
    if (obj->getUserIndex() == kProxyBody) {
        auto* b = static_cast<const BodyState*>(obj->getUserPointer());
        if (!b || b->solids.empty()) return nullptr;
        // An index out of range, or one on a body whose shape is no compound, falls back to the
        // first solid. With two solids in a compound, 1 gives the second one, while -1 and 2 both
        // give the first.
        if (childIndex < 0 || static_cast<size_t>(childIndex) >= b->solids.size() || !b->compound)
            childIndex = 0;
        ColliderState* s = b->solids[static_cast<size_t>(childIndex)];
        return s->rejected ? nullptr : s->collider;
    }
    return nullptr;
}

bool PhysicsWorldImpl::SideListens(ColliderState& s) {
    if (s.listen.Listens(s.collider->owner())) return true;
    // The body's object is asked only when it is not the collider's own, whose components the
    // first test has already covered.
    return s.body && s.body->rb->owner() != s.collider->owner() &&
           s.body->listen.Listens(s.body->rb->owner());
}

// Adds up to two events, one for each side that listens. The arguments are as seen from a; b gets
// the mirror image, with normals, impulse and velocity negated and the colliders of each point
// swapped. Exits pass null contacts, and trigger events carry no points even when some are given.
void PhysicsWorldImpl::AddEvents(const ColliderState& a, const ColliderState& b, bool trigger, EventType type,
                                 const std::vector<ContactPoint>* contacts, Vector3 impulse, Vector3 relVel,
                                 EventList& out) {
    auto& sa = const_cast<ColliderState&>(a);
    auto& sb = const_cast<ColliderState&>(b);
    for (int side = 0; side < 2; ++side) {
        ColliderState& self = side == 0 ? sa : sb;
        ColliderState& other = side == 0 ? sb : sa;
        if (!self.collider || !other.collider || !SideListens(self)) continue;
        Event& e = out.Add();
        e.type = type;
        e.self.Reset(self.collider);
        e.other.Reset(other.collider);
        e.contacts.clear();
        if (!trigger && contacts) {
            e.contacts.assign(contacts->begin(), contacts->end());
            if (side == 1)
                for (ContactPoint& p : e.contacts) {
                    p.normal = -p.normal;
                    std::swap(p.thisCollider, p.otherCollider);
                }
        }
        e.impulse = side == 0 ? impulse : -impulse;
        e.relativeVelocity = side == 0 ? relVel : -relVel;
    }
}

// Runs once after a step. The stamp has to rise first, since it tells pairs seen now from older
// ones, and the ended pairs have to come last, when the live ones carry the new stamp. No
// component is called back from here: the events only join events_, for Dispatch to deliver.
void PhysicsWorldImpl::CollectContacts() {
    ++stamp_;
    touchCount_ = 0;
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) GatherTouches(*dispatcher_->getManifoldByIndexInternal(i));
    for (size_t i = 0; i < touchCount_; ++i) ReportTouch(touches_[i]);
    ReportEndedPairs();
}

// Whether anything on this object's side takes callbacks: its collider, or its body and the
// body's colliders. Manifolds where neither side listens are skipped.
bool PhysicsWorldImpl::ObjectListens(const btCollisionObject* o) {
    if (o->getUserIndex() == kProxyCollider) {
        auto* s = static_cast<ColliderState*>(o->getUserPointer());
        return s && s->collider && SideListens(*s);
    }
    auto* b = static_cast<BodyState*>(o->getUserPointer());
    if (!b) return false;
    if (b->listen.Listens(b->rb->owner())) return true;
    // The manifold of a compound may involve whichever of its solids, so one that listens is
    // enough to keep it. AddEvents asks again for the exact collider.
    for (ColliderState* s : b->solids)
        if (s->listen.Listens(s->collider->owner())) return true;
    return false;
}

ColliderState* PhysicsWorldImpl::StateOf(const btCollisionObject* o, int childIndex) const {
    Collider* c = Resolve(o, childIndex);
    return c ? c->state_ : nullptr;
}

// The touching points of one manifold, by collider pair (a compound's manifold holds several).
// The touches are kept from step to step with their points' storage: a resting pair costs
// no allocation.
void PhysicsWorldImpl::GatherTouches(const btPersistentManifold& m) {
    const int count = m.getNumContacts();
    if (count == 0) return;
    const btCollisionObject* o0 = m.getBody0();
    const btCollisionObject* o1 = m.getBody1();
    // Pairs skipped here get no stamp, so one already recorded ends on this step. If a listener
    // appears while the two still touch, the pair starts anew with an enter.
    if (!ObjectListens(o0) && !ObjectListens(o1)) return;
    const size_t first = touchCount_;
    for (int k = 0; k < count; ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        if (p.getDistance() > kTouchDistance) continue;
        ColliderState* a = StateOf(o0, p.m_index0);
        ColliderState* b = StateOf(o1, p.m_index1);
        if (!a || !b || a == b) continue;
        Touch* t = nullptr;
        // The search begins at this manifold's own touches, so the same pair in another manifold
        // gets a separate entry, which ReportTouch then drops.
        for (size_t x = first; x < touchCount_; ++x)
            if (touches_[x].a == a && touches_[x].b == b) t = &touches_[x];
        if (!t) {
            // The vector grows only when each kept entry is in use. A reused entry still holds
            // last step's pair, points and impulse, so all of them are reset below.
            if (touchCount_ == touches_.size()) touches_.emplace_back();
            t = &touches_[touchCount_++];
            t->a = a;
            t->b = b;
            t->points.clear();
            t->impulse = {};
        }
        ContactPoint cp;
        // Halfway between the two surfaces: with A's point at height 0 and B's at 0.004, the
        // contact is put at 0.002, and the separation of 0.004 passes the touch limit.
        cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        cp.normal = FromBt(p.m_normalWorldOnB);
        cp.separation = p.getDistance();
        cp.thisCollider = a->collider;
        cp.otherCollider = b->collider;
        t->points.push_back(cp);
        // Bullet's normal points from B towards A, so the sum over the points is the impulse that
        // a received.
        t->impulse += FromBt(p.m_normalWorldOnB * p.getAppliedImpulse());
    }
}

// A touching pair enters or stays, once per step however many manifolds show it.
void PhysicsWorldImpl::ReportTouch(Touch& t) {
    ColliderState* a = t.a;
    ColliderState* b = t.b;
    // Bullet may list the two objects in either order. Sorting by address gives a pair one key,
    // and what was gathered from the old a's view has to be turned round with it, or normals and
    // impulse would point the wrong way.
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
    // A new record makes this an enter, an existing one a stay.
    auto [it, fresh] = pairs_.try_emplace(key);
    PairRecord& rec = it->second;
    if (rec.stamp == stamp_) return;  // the same pair seen through another manifold
    if (fresh) {
        rec.a.Reset(a->collider);
        rec.b.Reset(b->collider);
        // Kept from the enter, so that the exit is of the same kind even if a collider's trigger
        // flag changes meanwhile.
        rec.trigger = trigger;
    }
    rec.stamp = stamp_;
    // The other's velocity as seen from a: if a moves at 3 along x into a resting b, a is told -3
    // and AddEvents turns that into 3 for b.
    Vector3 relVel = VelocityBeforeStep(b) - VelocityBeforeStep(a);
    EventType type = trigger ? (fresh ? EventType::TriggerEnter : EventType::TriggerStay)
                             : (fresh ? EventType::CollisionEnter : EventType::CollisionStay);
    AddEvents(*a, *b, trigger, type, &t.points, t.impulse, relVel, events_);
}

// Pairs not seen this step exit.
void PhysicsWorldImpl::ReportEndedPairs() {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.stamp == stamp_) {
            ++it;
            continue;
        }
        // Copied because the erase destroys the record. The colliders are then reached through its
        // references, not the key's raw state pointers, and a pair that has lost a collider or its
        // state ends without an event.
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
    // Both the record and the other side's pointer are taken before the erase, which frees the key
    // they come from. The pair is removed even when no event follows, so that no key keeps
    // pointing at the leaving state.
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

// Callbacks may destroy objects, change components or lead back into this function. Hence the
// references checked again before each call, the receivers gathered ahead of the first call, and
// the scratch kept separately for each depth.
void PhysicsWorldImpl::Dispatch(std::span<Event> events) {
    if (events.empty()) return;
    // This level's scratch: a unique_ptr's target stays put while deeper levels add theirs.
    if (dispatchDepth_ == dispatchScratch_.size())
        dispatchScratch_.push_back(std::make_unique<DispatchScratch>());
    DispatchScratch& scratch = *dispatchScratch_[dispatchDepth_];
    // The destructor gives the level back on each way out, exceptions included.
    struct Level {
        size_t& depth;
        explicit Level(size_t& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
    } level(dispatchDepth_);
    std::vector<Ref<Component>>& receivers = scratch.receivers;
    Collision& col = scratch.collision;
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
        // A collider on a child object also reports to its body's object; the test keeps
        // components from being called twice when both are the same object.
        if (body && body->owner() != so) gather(body->owner());
        if (receivers.empty()) continue;
        const bool isCollision = e.type == EventType::CollisionEnter || e.type == EventType::CollisionStay ||
                                 e.type == EventType::CollisionExit;
        for (Ref<Component>& r : receivers) {
            Component* c = r.Get();
            // Read again for each receiver, as an earlier callback may have destroyed the other
            // collider.
            other = e.other.Get();
            if (!c || c->IsDestroying() || !c->owner()->activeInHierarchy() || !other) continue;
            if (isCollision) {
                col.collider = other;
                col.rigidbody = other->attachedRigidbody();
                // With a body, the collision names the body's object, not the child that carries
                // the collider.
                col.gameObject = col.rigidbody ? col.rigidbody->owner() : other->owner();
                col.transform = col.gameObject->transform();
                col.contacts = e.contacts;
                col.impulse = e.impulse;
                col.relativeVelocity = e.relativeVelocity;
            }
            switch (e.type) {
                case EventType::CollisionEnter:
                    Guard(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(col); });
                    break;
                case EventType::CollisionStay:
                    Guard(c, "OnCollisionStay", [&] { c->OnCollisionStay(col); });
                    break;
                case EventType::CollisionExit:
                    Guard(c, "OnCollisionExit", [&] { c->OnCollisionExit(col); });
                    break;
                case EventType::TriggerEnter:
                    Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
                    break;
                case EventType::TriggerStay:
                    Guard(c, "OnTriggerStay", [&] { c->OnTriggerStay(*other); });
                    break;
                case EventType::TriggerExit:
                    Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); });
                    break;
            }
        }
    }
}

}  // namespace engine::detail
