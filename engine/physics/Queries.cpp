// Physics queries: ray, sphere and capsule casts and overlaps.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Context.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/BoxRay.h"
#include "engine/physics/detail/BoxSweep.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using detail::FromBt;
using detail::PhysicsWorldImpl;
using detail::ToBt;

namespace {

// Casts longer than this are cut: Bullet needs finite end points.
constexpr float kMaxCast = 1e5f;

// The same filter runs twice in a query: on whole broadphase objects before any shape test, then
// on the single collider that was hit.
struct QueryFilter {
    uint32_t mask;
    bool hitTriggers;
    bool Accepts(const Collider* c) const {
        // A null collider is refused here, so the callbacks can pass on what Resolve returns
        // without a check of their own.
        if (!c || c->IsDestroying()) return false;
        if (c->isTrigger() && !hitTriggers) return false;
        // One bit per layer: an object on layer 2 is tested against bit value 4, which
        // kDefaultRaycastLayers leaves out. The layer must lie in 0 to 31 for the shift to be
        // defined.
        return (mask & (1u << c->owner()->layer())) != 0;
    }
};

// UseGlobal is settled once, when the query starts; a value that is neither Collide nor UseGlobal
// leaves triggers out.
QueryFilter MakeFilter(uint32_t mask, QueryTriggerInteraction q) {
    bool hit = q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
    return {mask, hit};
}

// Broadphase pre-check: skips own objects whose layer or trigger flag rule them out. A body
// passes when one of its solid colliders could: a body the filter rules out whole (a caster's
// own body on its own layer, say) costs no shape test, which from inside it would be a
// penetration solve.
bool ProxyMayPass(const btBroadphaseProxy* proxy, const QueryFilter& f) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o) return false;
    // The user index tells which type the user pointer has, so it must be checked before either
    // cast.
    if (o->getUserIndex() == detail::kProxyCollider) {
        auto* s = static_cast<const detail::ColliderState*>(o->getUserPointer());
        return s && s->collider && f.Accepts(s->collider);
    }
    if (o->getUserIndex() != detail::kProxyBody) return false;
    auto* b = static_cast<const detail::BodyState*>(o->getUserPointer());
    if (!b) return false;
    // One passing solid is enough to let the whole body through. The solid that is really hit is
    // only known after the shape test, so Add filters again.
    for (const detail::ColliderState* s : b->solids)
        if (!s->rejected && s->collider && f.Accepts(s->collider)) return true;
    return false;
}

// Bullet gives the child of a compound shape in m_triangleIndex, and no info at all for a plain
// shape, which then counts as child 0.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : 0;
}

// `distance` is in world units, so callers first multiply the hit's fraction by the cast length.
// The normal is brought to unit length here, whichever test it came from.
void Fill(RaycastHit& h, Collider* c, Vector3 point, Vector3 normal, float distance) {
    h.point = point;
    h.normal = normal.Normalized();
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.gameObject = c->owner();
}

// A hit while the query runs. `fraction` is the part of the cast covered, 0 at the start and 1 at
// the end; it becomes a distance only when a RaycastHit is filled.
struct Found {
    Collider* collider;
    Vector3 point, normal;
    float fraction;
};

// Keeps the nearest hit per collider (all) or overall (closest).
void Keep(std::vector<Found>& hits, bool all, const Found& f) {
    // In closest mode the list never grows past one entry, and on a tie the first hit found stays.
    if (!all) {
        if (hits.empty())
            hits.push_back(f);
        else if (f.fraction < hits[0].fraction)
            hits[0] = f;
        return;
    }
    // One collider can report several hits: with 0.6 and then 0.4 the entry ends at 0.4, in either
    // order. The search is linear in the colliders hit so far.
    for (Found& h : hits)
        if (h.collider == f.collider) {
            if (f.fraction < h.fraction) h = f;
            return;
        }
    hits.push_back(f);
}

// Bullet asks needsCollision for each broadphase candidate and reports shape hits to
// addSingleResult. Both routes end in Add, which filters, records the hit and, for a closest
// query, shortens the ray.
struct RayCallback : btCollisionWorld::RayResultCallback {
    PhysicsWorldImpl* world;
    QueryFilter filter;
    bool all;
    std::vector<Found>& hits;
    // The ends of the ray are kept because Bullet reports only a fraction, from which Add works
    // out the hit point.
    btVector3 from, to;
    RayCallback(PhysicsWorldImpl* w, QueryFilter f, bool a, btVector3 fr, btVector3 t,
                std::vector<Found>& out)
        : world(w), filter(f), all(a), hits(out), from(fr), to(t) {}
    // For a static collider's box this does the whole test and records the hit itself, then
    // answers false so that Bullet does not test the box again.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ProxyMayPass(proxy, filter)) return false;
        // A box of a static collider is tested here, exactly, and not by Bullet.
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != detail::kProxyCollider ||
            o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return true;
        btScalar fraction;
        btVector3 normal;
        // In an "all" query m_closestHitFraction keeps its starting value of 1, so boxes along the
        // whole ray count; in a closest query it is the nearest hit so far. The const_cast is
        // needed because Bullet declares this hook const, and the callback object itself is not
        // const.
        if (detail::RayBox(*static_cast<const btBoxShape*>(o->getCollisionShape()), o->getWorldTransform(),
                           from, to, fraction, normal) &&
            fraction <= m_closestHitFraction)
            const_cast<RayCallback*>(this)->Add(o, 0, fraction, normal);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A local normal is only rotated into the world: it is a direction, so the object's
        // position must not be added.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Add(r.m_collisionObject, ChildIndex(r.m_localShapeInfo), r.m_hitFraction, n);
        // Returning the unchanged limit in an "all" query lets Bullet go on to report hits behind
        // this one.
        return m_closestHitFraction;
    }
    void Add(const btCollisionObject* o, int child, btScalar fraction, const btVector3& n) {
        Collider* c = world->Resolve(o, child);
        // Needed although the proxy passed: a body with solids on layers 0 and 2 passes the
        // default mask through the first, and a hit on the second is dropped here. A dropped hit
        // does not shorten the ray, so colliders behind it are still found.
        if (!filter.Accepts(c)) return;
        // For a ray from x = 0 to x = 10, fraction 0.25 gives a point at x = 2.5.
        btVector3 p = from.lerp(to, fraction);
        Keep(hits, all, {c, FromBt(p), FromBt(n), fraction});
        // Bullet's hasHit() looks at this member.
        m_collisionObject = o;
        // Takes the fraction from the list and not from this hit, since Keep may have held on to a
        // nearer one. Bullet can then skip whatever lies farther.
        if (!all) m_closestHitFraction = hits[0].fraction;
    }
};

// The sweep counterpart of RayCallback, with the same two routes into Add. Here the contact point
// comes with the hit: the line of the probe's centre does not run through it.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    PhysicsWorldImpl* world;
    QueryFilter filter;
    bool all;
    std::vector<Found>& hits;
    const btSphereShape* sphere = nullptr;  // a sphere probe: swept from `from` to `to`
    // Set by SweepQuery for sphere probes only; btVector3 does not initialise itself, so they may
    // be read only when `sphere` is set.
    btVector3 from, to;
    SweepCallback(PhysicsWorldImpl* w, QueryFilter f, bool a, std::vector<Found>& out)
        : world(w), filter(f), all(a), hits(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ProxyMayPass(proxy, filter)) return false;
        // A sphere against a box of a static collider is swept here, exactly, and not by Bullet.
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Capsule probes leave `sphere` null and so go to Bullet for every shape.
        if (!sphere || o->getUserIndex() != detail::kProxyCollider ||
            o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return true;
        detail::BoxSweepHit h;
        // The comparison is strict: a box touched exactly at the current limit is not added, while
        // RayCallback does take such a hit.
        if (detail::SweepSphereBox(*static_cast<const btBoxShape*>(o->getCollisionShape()),
                                   o->getWorldTransform(), from, to, sphere->getRadius(), h) &&
            h.fraction < m_closestHitFraction)
            const_cast<SweepCallback*>(this)->Add(o, 0, h.fraction, h.point, h.normal);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Add(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo), r.m_hitFraction, r.m_hitPointLocal, n);
        return m_closestHitFraction;
    }
    void Add(const btCollisionObject* o, int child, btScalar fraction, const btVector3& point,
             const btVector3& n) {
        Collider* c = world->Resolve(o, child);
        if (!filter.Accepts(c)) return;
        Keep(hits, all, {c, FromBt(point), FromBt(n), fraction});
        if (!all) m_closestHitFraction = hits[0].fraction;
    }
};

// Collects the distinct colliders that touch the probe, up to `limit`. Bullet may report many
// contact points per object, and each is reduced to the collider it belongs to.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    PhysicsWorldImpl* world;
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    size_t limit;
    OverlapCallback(PhysicsWorldImpl* w, QueryFilter f, const btCollisionObject* p, size_t l)
        : world(w), filter(f), probe(p), limit(l) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Once the list is full the remaining objects cost no shape test; with a limit of 1 this
        // makes the Check calls stop early.
        return found.size() < limit && ProxyMayPass(proxy, filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can report points of shapes that are merely close: a gap of 0.02 is dropped, a
        // depth of -0.05 counts. The limit is checked again because one object can report several
        // colliders after it was let through.
        if (cp.getDistance() > 1e-4f || found.size() >= limit) return 0;
        // The probe can come as either of the two objects, and the child index must be taken from
        // the other side.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = firstIsProbe ? index1 : index0;
        Collider* c = world->Resolve(other, index);
        if (!filter.Accepts(c)) return 0;
        // A box resting on another can give four points for one collider; it is listed once.
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Checks a cast and rewrites its arguments: `dir` becomes a unit vector and `maxDistance` is cut
// to kMaxCast. The query functions do this on their own copies, so the public functions call it
// again to get the length that the fractions refer to.
bool ValidCast(Vector3 origin, Vector3& dir, float& maxDistance) {
    // NaN needs its own test, since NaN < 0 is false. An infinite length is allowed and cut below.
    if (!detail::Finite(origin) || !detail::Finite(dir) || std::isnan(maxDistance) || maxDistance < 0)
        return false;
    float len = dir.Magnitude();
    if (len < 1e-8f) return false;
    dir = dir / len;
    // The default infinity becomes 1e5, so a hit at fraction 0.25 lies at 25000 and not at
    // infinity.
    maxDistance = std::min(maxDistance, kMaxCast);
    return true;
}

// Nearest first, into `out` (its buffer kept).
void ToHits(std::vector<Found>& found, float maxDistance, std::vector<RaycastHit>& out) {
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
    // Also shrinks the list, so a query without hits leaves the caller's old results gone.
    out.resize(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        // Clears what a reused entry still holds from an earlier query.
        out[i] = {};
        // `maxDistance` must be the length after ValidCast, the one the fractions were measured
        // on.
        Fill(out[i], found[i].collider, found[i].point, found[i].normal, found[i].fraction * maxDistance);
    }
}
std::vector<RaycastHit> ToHits(std::vector<Found>& found, float maxDistance) {
    std::vector<RaycastHit> out;
    ToHits(found, maxDistance, out);
    return out;
}

// The hits of the query under way; one list per context, kept for its capacity (queries do
// not nest: their callbacks run no outside code).
std::vector<Found>& Scratch() {
    struct QueryScratch {
        std::vector<Found> found;
    };
    // The next query in this context clears this list, so a reference to it must be used up before
    // then; the public functions copy the hits out before they return.
    std::vector<Found>& v = Context::Current().Get<QueryScratch>().found;
    v.clear();
    return v;
}

std::vector<Found>& RayQuery(Vector3 origin, Vector3 dir, float maxDistance, QueryFilter f, bool all) {
    // Taken before the checks, so that a refused cast returns an empty list and not the hits of
    // the query before.
    std::vector<Found>& out = Scratch();
    PhysicsWorldImpl* w = PhysicsWorldImpl::Current();
    if (!w || !ValidCast(origin, dir, maxDistance)) return out;
    w->SyncTransformsIfDirty();
    // Built from the unit direction and the cut length that ValidCast left in the parameters.
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    RayCallback cb(w, f, all, from, to, out);
    w->world().rayTest(from, to, cb);
    return out;
}

// A capsule between two sphere centres: its shape (along Y) and pose, made in place.
struct CapsuleProbe {
    std::optional<btSphereShape> sphere;
    std::optional<btCapsuleShape> capsule;
    // Points into one of the two optionals above, so a copied probe would still refer to the
    // original's shape. Probes are therefore filled in place and passed by reference.
    btConvexShape* shape = nullptr;
    btTransform pose;
};
bool MakeProbe(Vector3 p1, Vector3 p2, float radius, CapsuleProbe& out) {
    if (!detail::Finite(p1) || !detail::Finite(p2) || std::isnan(radius) || radius < 0) return false;
    // A zero radius is raised to a tiny one, so the shape always has some thickness.
    radius = std::max(radius, 1e-4f);
    Vector3 axis = p2 - p1;
    float len = axis.Magnitude();
    btVector3 mid = ToBt((p1 + p2) * 0.5f);
    // Centres this close give no usable axis, and dividing by `len` could produce NaN. A sphere
    // needs no axis, and it also lets SweepCallback use its exact box test.
    if (len < 1e-6f) {
        out.shape = &out.sphere.emplace(radius);
        out.pose = btTransform(btQuaternion::getIdentity(), mid);
        return true;
    }
    // Bullet's capsule height runs between the centres of the end spheres: for points at y = 0 and
    // y = 2 with radius 0.5 it is 2, the whole capsule is 3 long, and its middle lies at y = 1.
    out.shape = &out.capsule.emplace(radius, len);
    btVector3 up(0, 1, 0), a = ToBt(axis / len);
    // Turns the shape's Y axis onto the capsule's axis; the spin around that axis is left open,
    // which does not matter for a round shape. The function normalises its arguments in place, so
    // both must be variables.
    btQuaternion q = shortestArcQuatNormalize2(up, a);
    out.pose = btTransform(q, mid);
    return true;
}

std::vector<Found>& SweepQuery(CapsuleProbe& probe, Vector3 dir, float maxDistance, QueryFilter f, bool all) {
    std::vector<Found>& out = Scratch();
    PhysicsWorldImpl* w = PhysicsWorldImpl::Current();
    // Unlike a ray, a sweep of length zero is refused outright.
    if (!w || !ValidCast(FromBt(probe.pose.getOrigin()), dir, maxDistance) || maxDistance <= 0) return out;
    w->SyncTransformsIfDirty();
    btTransform to = probe.pose;
    // Only the origin moves; the rotation stays the same, so the probe slides without turning.
    to.setOrigin(probe.pose.getOrigin() + ToBt(dir * maxDistance));
    SweepCallback cb(w, f, all, out);
    if (probe.sphere) {
        cb.sphere = &*probe.sphere;
        cb.from = probe.pose.getOrigin();
        cb.to = to.getOrigin();
    }
    w->world().convexSweepTest(probe.shape, probe.pose, to, cb, 0);
    return out;
}

std::vector<Found>& CastQuery(Vector3 p1, Vector3 p2, float radius, Vector3 dir, float maxDistance,
                              QueryFilter f, bool all) {
    // Must come before MakeProbe, which would turn the zero radius into a thin sphere. A zero
    // radius with two different points is still swept, as a thin capsule.
    if (radius == 0 && p1 == p2) return RayQuery(p1, dir, maxDistance, f, all);
    CapsuleProbe probe;
    // Scratch() clears the list, so a bad radius or point answers no hit.
    if (!MakeProbe(p1, p2, radius, probe)) return Scratch();
    return SweepQuery(probe, dir, maxDistance, f, all);
}

// The probe is a temporary object that is never added to the world; contactTest takes it directly
// and finds its neighbours through the broadphase.
std::vector<Collider*> Overlap(btCollisionShape* shape, const btTransform& pose, QueryFilter f,
                               size_t limit) {
    PhysicsWorldImpl* w = PhysicsWorldImpl::Current();
    if (!w || limit == 0) return {};
    w->SyncTransformsIfDirty();
    btCollisionObject probe;
    probe.setCollisionShape(shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb(w, f, &probe, limit);
    w->world().contactTest(&probe, cb);
    // `found` is a member of a local object, so without the move it would be copied.
    return std::move(cb.found);
}

// Serves spheres too: two equal points make MakeProbe build a sphere.
std::vector<Collider*> OverlapCapsuleImpl(Vector3 p1, Vector3 p2, float radius, QueryFilter f, size_t limit) {
    CapsuleProbe probe;
    if (!MakeProbe(p1, p2, radius, probe)) return {};
    return Overlap(probe.shape, probe.pose, f, limit);
}

std::vector<Collider*> OverlapBoxImpl(Vector3 center, Vector3 half, Quaternion q, QueryFilter f,
                                      size_t limit) {
    if (!detail::Finite(center) || !detail::Finite(half) || !detail::Finite(q)) return {};
    if (half.x < 0 || half.y < 0 || half.z < 0) return {};
    // Flat boxes are allowed: half extents (1, 0, 1) become (1, 0.0001, 1). Negative ones were
    // refused above.
    btBoxShape box(ToBt(Vector3{std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)}));
    // Bullet keeps a box's outer size when its margin changes, so the box stays as large as asked
    // for, with no part of it left to the margin.
    box.setMargin(0);
    return Overlap(&box, btTransform(ToBt(q.Normalized()), ToBt(center)), f, limit);
}

// Returns how many were written, not how many touch the shape. The searches already stop at
// results.size(), and the min keeps the copy within the buffer in any case.
int CopyInto(const std::vector<Collider*>& found, std::span<Collider*> results) {
    size_t n = std::min(found.size(), results.size());
    std::copy_n(found.begin(), n, results.begin());
    return static_cast<int>(n);
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    // RayQuery normalises and cuts copies of its own, so the same is done to these to turn the
    // fraction into a distance.
    float dist = maxDistance;
    Vector3 dir = direction;
    auto& found = RayQuery(origin, direction, maxDistance, MakeFilter(layerMask, triggers), false);
    // Without a hit the caller's `hit` is left as it was.
    if (found.empty()) return false;
    // The result can be ignored: a hit exists, so the same arguments already passed this check in
    // RayQuery.
    ValidCast(origin, dir, dist);
    Fill(hit, found[0].collider, found[0].point, found[0].normal, found[0].fraction * dist);
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    auto& found = RayQuery(origin, direction, maxDistance, MakeFilter(layerMask, triggers), true);
    Vector3 dir = direction;
    // If this fails, RayQuery has refused the cast too and `found` is empty, so the length is not
    // used.
    ValidCast(origin, dir, maxDistance);
    return ToHits(found, maxDistance);
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                             float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    auto& found = RayQuery(origin, direction, maxDistance, MakeFilter(layerMask, triggers), true);
    Vector3 dir = direction;
    ValidCast(origin, dir, maxDistance);
    // Copies the hits out of the shared scratch list into the caller's buffer, which grows only
    // when its capacity is too small.
    ToHits(found, maxDistance, results);
    return static_cast<int>(results.size());
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::vector<RaycastHit>& results, float maxDistance, uint32_t layerMask,
                                QueryTriggerInteraction triggers) {
    // Equal end points make this a sphere sweep, or a ray when the radius is 0.
    auto& found =
        CastQuery(origin, origin, radius, direction, maxDistance, MakeFilter(layerMask, triggers), true);
    Vector3 dir = direction;
    ValidCast(origin, dir, maxDistance);
    ToHits(found, maxDistance, results);
    return static_cast<int>(results.size());
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction triggers) {
    return CapsuleCast(origin, origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
    return CapsuleCastAll(origin, origin, radius, direction, maxDistance, layerMask, triggers);
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    auto& found =
        CastQuery(point1, point2, radius, direction, maxDistance, MakeFilter(layerMask, triggers), false);
    if (found.empty()) return false;
    Vector3 dir = direction;
    // The sweep checked the middle of the capsule, not point1; here only the cut length matters,
    // and that does not depend on the origin.
    ValidCast(point1, dir, maxDistance);
    Fill(hit, found[0].collider, found[0].point, found[0].normal, found[0].fraction * maxDistance);
    return true;
}

std::vector<RaycastHit> Physics::CapsuleCastAll(Vector3 point1, Vector3 point2, float radius,
                                                Vector3 direction, float maxDistance, uint32_t layerMask,
                                                QueryTriggerInteraction triggers) {
    auto& found =
        CastQuery(point1, point2, radius, direction, maxDistance, MakeFilter(layerMask, triggers), true);
    Vector3 dir = direction;
    ValidCast(point1, dir, maxDistance);
    return ToHits(found, maxDistance);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    // SIZE_MAX means no limit: every touching collider is collected.
    return OverlapCapsuleImpl(center, center, radius, MakeFilter(layerMask, triggers), SIZE_MAX);
}
std::vector<Collider*> Physics::OverlapCapsule(Vector3 point1, Vector3 point2, float radius,
                                               uint32_t layerMask, QueryTriggerInteraction triggers) {
    return OverlapCapsuleImpl(point1, point2, radius, MakeFilter(layerMask, triggers), SIZE_MAX);
}
std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    return OverlapBoxImpl(center, halfExtents, orientation, MakeFilter(layerMask, triggers), SIZE_MAX);
}
int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                   uint32_t layerMask, QueryTriggerInteraction triggers) {
    // The buffer's size is also the search limit, so an empty buffer costs no search. When more
    // colliders touch than fit, the ones kept are those Bullet reported first, not the nearest.
    return CopyInto(
        OverlapCapsuleImpl(center, center, radius, MakeFilter(layerMask, triggers), results.size()), results);
}
int Physics::OverlapCapsuleNonAlloc(Vector3 point1, Vector3 point2, float radius,
                                    std::span<Collider*> results, uint32_t layerMask,
                                    QueryTriggerInteraction triggers) {
    return CopyInto(
        OverlapCapsuleImpl(point1, point2, radius, MakeFilter(layerMask, triggers), results.size()), results);
}
int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation, uint32_t layerMask,
                                QueryTriggerInteraction triggers) {
    return CopyInto(
        OverlapBoxImpl(center, halfExtents, orientation, MakeFilter(layerMask, triggers), results.size()),
        results);
}
bool Physics::CheckSphere(Vector3 center, float radius, uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    // The limit of 1 ends the search at the first collider. By default this leaves out layer 2,
    // while OverlapSphere looks at all layers.
    return !OverlapCapsuleImpl(center, center, radius, MakeFilter(layerMask, triggers), 1).empty();
}
bool Physics::CheckCapsule(Vector3 point1, Vector3 point2, float radius, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    return !OverlapCapsuleImpl(point1, point2, radius, MakeFilter(layerMask, triggers), 1).empty();
}

void Physics::SyncTransforms() {
    // Does nothing while no physics world exists.
    if (auto* w = PhysicsWorldImpl::Current()) w->SyncTransforms();
}

}  // namespace engine
