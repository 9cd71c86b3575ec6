// The collider components: their fields and setters; the world builds and places their shapes
// (Shapes.cpp).
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using detail::FromBt;
using detail::PhysicsWorldImpl;
using detail::ToBt;

// Ties the collider components to the physics world and answers geometric questions about them.
// Enabling, disabling and destroying a collider add it to or remove it from
// PhysicsWorldImpl::Current(), and the setters store a field before reporting through
// ShapeChanged, so the world hears of a change once the new value is in place. With no current
// world, those calls leave just the fields changed. bounds asks for a sync and reads the Bullet
// shape, while ClosestPoint works from the component's own fields and transform.
Collider::~Collider() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveCollider(*this);
}

void Collider::Describe(Schema<Collider>& s) {
    s.Field("isTrigger", &Collider::isTrigger_);
    s.Field("material", &Collider::material_);
    s.Field("center", &Collider::center_);
}

void Collider::OnEnable() {
    if (auto* w = PhysicsWorldImpl::Current()) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (auto* w = PhysicsWorldImpl::Current()) w->ColliderChanged(*this);
}

void Collider::SetTrigger(bool trigger) {
    // An equal flag returns early and reports nothing; the other setters report a change on each
    // call.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
    material_ = m;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Once state_ is set it decides alone, and a state without a body means static. The walk below
    // serves colliders that have no state.
    if (state_) return state_->body ? state_->body->rb : nullptr;
    // Starts at the collider's own object, so the nearest Rigidbody up the chain wins.
    for (const SceneObject* o = owner(); o; o = o->parent())
        if (auto* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    Bounds out;
    const Transform* t = transform();
    if (!t) return out;
    Vector3 scale = t->lossyScale();
    Quaternion rot = t->rotation();
    // The local centre is scaled, then rotated, then offset: position (10,0,0), no rotation, scale
    // 2 and center (1,0,0) give (12,0,0).
    Vector3 c = t->position() + rot * Vector3::Scale(center_, scale);
    out.center = c;
    // Must run before the shape is read, or the box could describe the shape from before the last
    // setter call.
    if (auto* w = PhysicsWorldImpl::Current(); w && state_) w->SyncTransformsIfDirty();  // shape changes
    if (state_ && state_->shape) {
        btVector3 mn, mx;
        state_->shape->getAabb(btTransform(ToBt(rot), ToBt(c)), mn, mx);
        out.center = FromBt((mn + mx) * 0.5f);
        out.extents = FromBt((mx - mn) * 0.5f);
    }
    return out;
}

namespace {
// Closest point on triangle abc to q (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 ClosestOnTriangle(btVector3 a, btVector3 b, btVector3 cc, btVector3 q) {
    btVector3 ab = b - a, ac = cc - a, ap = q - a, r;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    btVector3 bp = q - b, cp = q - cc;
    float d3 = ab.dot(bp), d4 = ac.dot(bp), d5 = ab.dot(cp), d6 = ac.dot(cp);
    // Unnormalised weights of a, b and c. One at or below zero puts q beyond the edge opposite
    // that corner.
    float vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    // Corners and edges are tried before the face. With a (0,0,0), b (2,0,0), c (0,2,0) and q
    // (1,-1,0), d1 is 2, d3 is -2 and vc is -8, so the edge ab case gives (1,0,0).
    if (d1 <= 0 && d2 <= 0)
        r = a;
    else if (d3 >= 0 && d4 <= d3)
        r = b;
    else if (vc <= 0 && d1 >= 0 && d3 <= 0)
        r = a + ab * (d1 / (d1 - d3));
    else if (d6 >= 0 && d5 <= d6)
        r = cc;
    else if (vb <= 0 && d2 >= 0 && d6 <= 0)
        r = a + ac * (d2 / (d2 - d6));
    else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        r = b + (cc - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    else {
        float den = 1.0f / (va + vb + vc);
        r = a + ab * (vb * den) + ac * (vc * den);
    }
    return r;
}

// Tries each full index triple and keeps the nearest result, so the cost grows with the triangle
// count. With no full triple the position itself comes back.
Vector3 ClosestOnMesh(const MeshCollider& m, const Transform& t, Vector3 position) {
    Vector3 scale = t.lossyScale();
    Quaternion rot = t.rotation();
    const auto& v = m.vertices();
    const auto& tri = m.triangles();
    float best = std::numeric_limits<float>::infinity();
    // Undoes position and rotation but not scale; the vertices are scaled instead, so distances
    // stay in world units.
    Vector3 p = Vector3::Scale(rot.Inverse() * (position - t.position()), Vector3{1, 1, 1});
    Vector3 bestPoint = position;
    // A trailing partial triple is left out: 7 indices make two triangles.
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        auto at = [&](size_t k) {
            int idx = tri[i + k];
            return idx >= 0 && static_cast<size_t>(idx) < v.size()
                       ? Vector3::Scale(v[static_cast<size_t>(idx)], scale)
                       : Vector3{};
        };
        btVector3 q = ToBt(p);
        btVector3 r = ClosestOnTriangle(ToBt(at(0)), ToBt(at(1)), ToBt(at(2)), q);
        float dist = (r - q).length2();
        // Squared distances rank the same as real ones. The strict test keeps the first of equally
        // near triangles.
        if (dist < best) {
            best = dist;
            bestPoint = t.position() + rot * FromBt(r);
        }
    }
    return bestPoint;
}
}  // namespace

Vector3 Collider::ClosestPoint(Vector3 position) const {
    const Transform* t = transform();
    if (!t || !detail::Finite(position)) return position;
    Vector3 scale = t->lossyScale();
    // A mirrored axis has negative scale; absolute values stop it from turning a half size
    // negative, which would reverse the clamp limits.
    Vector3 as{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    Quaternion rot = t->rotation();
    Vector3 c = t->position() + rot * Vector3::Scale(center_, scale);
    Vector3 local = rot.Inverse() * (position - c);
    Vector3 result = local;
    switch (kind()) {
        case Kind::Box: {
            Vector3 h = Vector3::Scale(static_cast<const BoxCollider*>(this)->size(), as) * 0.5f;
            result = {std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y),
                      std::clamp(local.z, -h.z, h.z)};
            break;
        }
        case Kind::Sphere: {
            float r = static_cast<const SphereCollider*>(this)->radius() * std::max({as.x, as.y, as.z});
            if (local.Magnitude() > r) result = local.Normalized() * r;
            break;
        }
        case Kind::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(this);
            int d = std::clamp(cap->direction(), 0, 2);
            float axisScale = d == 0 ? as.x : d == 1 ? as.y : as.z;
            float cross = d == 0   ? std::max(as.y, as.z)
                          : d == 1 ? std::max(as.x, as.z)
                                   : std::max(as.x, as.y);
            float r = cap->radius() * cross;
            // Half the distance between the cap centres: radius 0.5 and height 2 give 0.5. A
            // height under twice the radius gives 0, which leaves a sphere.
            float half = std::max(0.0f, cap->height() * axisScale * 0.5f - r);
            Vector3 axis = d == 0 ? Vector3{1, 0, 0} : d == 1 ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
            Vector3 onSeg = axis * std::clamp(Vector3::Dot(local, axis), -half, half);
            Vector3 off = local - onSeg;
            if (off.Magnitude() > r) result = onSeg + off.Normalized() * r;
            break;
        }
        case Kind::Mesh:
            // Nearest point over the triangles (the position itself is not tested for inside).
            return ClosestOnMesh(*static_cast<const MeshCollider*>(this), *t, position);
    }
    return c + rot * result;
}

void BoxCollider::Describe(Schema<BoxCollider>& s) {
    s.Inherit<Collider>();
    s.Field("size", &BoxCollider::size_);
}
void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    ShapeChanged();
}

void SphereCollider::Describe(Schema<SphereCollider>& s) {
    s.Inherit<Collider>();
    s.Field("radius", &SphereCollider::radius_);
}
void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::Describe(Schema<CapsuleCollider>& s) {
    s.Inherit<Collider>();
    s.Field("radius", &CapsuleCollider::radius_);
    s.Field("height", &CapsuleCollider::height_);
    s.Field("direction", &CapsuleCollider::direction_);
}
void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // Out-of-range axes are pulled in: 7 is stored as 2 and -1 as 0.
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

void MeshCollider::Describe(Schema<MeshCollider>& s) {
    s.Inherit<Collider>();
    s.Field("convex", &MeshCollider::convex_);
    s.Field("vertices", &MeshCollider::vertices_);
    s.Field("triangles", &MeshCollider::triangles_);
}
void MeshCollider::SetConvex(bool c) {
    convex_ = c;
    ShapeChanged();
}
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    // Both lists are replaced before the single ShapeChanged, so the world is not told of new
    // vertices paired with old triangles.
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

}  // namespace engine
