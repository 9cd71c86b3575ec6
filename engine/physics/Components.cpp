// Member functions of the physics components; the world does the work (PhysicsWorld.cpp).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using detail::FromBt;
using detail::PhysicsWorldImpl;
using detail::ToBt;

// Carries calls on colliders, bodies and joints to the current PhysicsWorldImpl and, for bodies,
// to the Bullet body held in state_. Property setters store the value first and then report the
// change. Velocity and force calls act on the Bullet body itself, after LiveBody has asked for a
// sync if that body is missing or stale; without a body, velocities are kept as initial values and
// forces are dropped. Components register in OnEnable and are removed in OnDisable and again in
// their destructors.
void PhysicMaterial::Describe(Schema<PhysicMaterial>& s) {
    s.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    s.Field("staticFriction", &PhysicMaterial::staticFriction);
    s.Field("bounciness", &PhysicMaterial::bounciness);
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 a = min(), b = max();
    // Each axis is limited on its own: in a box from 0 to 2 on each axis, (5, 1, -3) gives (2, 1,
    // 0), and an inside point comes back unchanged.
    return {std::clamp(p.x, a.x, b.x), std::clamp(p.y, a.y, b.y), std::clamp(p.z, a.z, b.z)};
}

Transform* RaycastHit::transform() const { return gameObject ? gameObject->transform() : nullptr; }

bool Bounds::Contains(Vector3 p) const {
    Vector3 a = min(), b = max();
    // Points on a face count as inside. A NaN coordinate fails its comparison, so the answer is
    // false.
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

// ---- Collider ----

Collider::~Collider() {
    // Removal is requested here as well as in OnDisable, so RemoveCollider can be reached twice
    // for the same collider.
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
    // A registered collider answers from its state, where no body means static, and does not
    // search the parents.
    if (state_) return state_->body ? state_->body->rb : nullptr;
    for (const SceneObject* o = owner(); o; o = o->parent())
        if (auto* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

namespace {
// Shape data in the collider's own frame (centre applied, scale applied), for bounds and
// closest points when no Bullet shape exists.
struct LocalShape {
    Vector3 half;          // box half extents
    float radius = 0;      // sphere or capsule
    float halfSegment = 0; // capsule: half the distance between the cap centres
    int axis = 1;
};
}  // namespace

Bounds Collider::bounds() const {
    Bounds out;
    const Transform* t = transform();
    if (!t) return out;
    Vector3 scale = t->lossyScale();
    Quaternion rot = t->rotation();
    Vector3 c = t->position() + rot * Vector3::Scale(center_, scale);
    // This centre stands, with the default extents, when there is no Bullet shape to measure.
    out.center = c;
    if (auto* w = PhysicsWorldImpl::Current(); w && state_) w->SyncTransformsIfDirty();  // shape changes
    if (state_ && state_->shape) {
        btVector3 mn, mx;
        state_->shape->getAabb(btTransform(ToBt(rot), ToBt(c)), mn, mx);
        // Turns two opposite corners into a centre and half size: corners at 2 and 6 on an axis
        // give centre 4 and extent 2.
        out.center = FromBt((mn + mx) * 0.5f);
        out.extents = FromBt((mx - mn) * 0.5f);
    }
    return out;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    const Transform* t = transform();
    // Leaves before NaN or infinity can enter the maths below; the caller gets its own input back.
    if (!t || !detail::Finite(position)) return position;
    Vector3 scale = t->lossyScale();
    Vector3 as{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    Quaternion rot = t->rotation();
    Vector3 c = t->position() + rot * Vector3::Scale(center_, scale);
    // Takes the point into a frame centred on the collider and free of its rotation. Scale is not
    // undone here; the shape sizes carry it instead.
    Vector3 local = rot.Inverse() * (position - c);
    // This value stays when a sphere or capsule already holds the point, so an inside position
    // comes back as itself, apart from rounding.
    Vector3 result = local;
    switch (kind()) {
        case Kind::Box: {
            Vector3 h = Vector3::Scale(static_cast<const BoxCollider*>(this)->size(), as) * 0.5f;
            result = {std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
            break;
        }
        case Kind::Sphere: {
            // The largest axis scales the radius: 0.5 under scale (1, 3, 2) gives 1.5.
            float r = static_cast<const SphereCollider*>(this)->radius() * std::max({as.x, as.y, as.z});
            if (local.Magnitude() > r) result = local.Normalized() * r;
            break;
        }
        case Kind::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(this);
            // SetDirection limits the axis too, but Describe binds the field directly, so it is
            // limited again before use.
            int d = std::clamp(cap->direction(), 0, 2);
            float axisScale = d == 0 ? as.x : d == 1 ? as.y : as.z;
            float cross = d == 0 ? std::max(as.y, as.z) : d == 1 ? std::max(as.x, as.z) : std::max(as.x, as.y);
            float r = cap->radius() * cross;
            // The height includes both caps, so the radius is taken off each half: height 4 and
            // radius 0.5 leave 1.5 on either side of the centre. The floor of 0 keeps the clamp
            // limits in order for a short capsule.
            float half = std::max(0.0f, cap->height() * axisScale * 0.5f - r);
            Vector3 axis = d == 0 ? Vector3{1, 0, 0} : d == 1 ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
            // Finds the nearest point on the line between the cap centres, then treats the capsule
            // as a sphere around that point.
            Vector3 onSeg = axis * std::clamp(Vector3::Dot(local, axis), -half, half);
            Vector3 off = local - onSeg;
            if (off.Magnitude() > r) result = onSeg + off.Normalized() * r;
            break;
        }
        case Kind::Mesh: {
            // Nearest point over the triangles (the position itself is not tested for inside).
            auto* m = static_cast<const MeshCollider*>(this);
            const auto& v = m->vertices();
            const auto& tri = m->triangles();
            float best = std::numeric_limits<float>::infinity();
            Vector3 p = Vector3::Scale(rot.Inverse() * (position - t->position()), Vector3{1, 1, 1});
            Vector3 bestPoint = position;
            for (size_t i = 0; i + 2 < tri.size(); i += 3) {
                auto at = [&](size_t k) {
                    int idx = tri[i + k];
                    // An index outside the vertex list yields a default Vector3 instead of reading
                    // out of range.
                    return idx >= 0 && static_cast<size_t>(idx) < v.size() ? Vector3::Scale(v[static_cast<size_t>(idx)], scale)
                                                                          : Vector3{};
                };
                btVector3 a = ToBt(at(0)), b = ToBt(at(1)), cc = ToBt(at(2)), q = ToBt(p);
                // Closest point on triangle (Ericson, Real-Time Collision Detection 5.1.5).
                btVector3 ab = b - a, ac = cc - a, ap = q - a, r;
                float d1 = ab.dot(ap), d2 = ac.dot(ap);
                btVector3 bp = q - b, cp = q - cc;
                float d3 = ab.dot(bp), d4 = ac.dot(bp), d5 = ab.dot(cp), d6 = ac.dot(cp);
                // These weights pick the edge or face case; their sum turns them into fractions
                // when the nearest point lies inside the triangle.
                float vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
                if (d1 <= 0 && d2 <= 0) r = a;
                else if (d3 >= 0 && d4 <= d3) r = b;
                else if (vc <= 0 && d1 >= 0 && d3 <= 0) r = a + ab * (d1 / (d1 - d3));
                else if (d6 >= 0 && d5 <= d6) r = cc;
                else if (vb <= 0 && d2 >= 0 && d6 <= 0) r = a + ac * (d2 / (d2 - d6));
                else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) r = b + (cc - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
                else {
                    // With a (0,0,0), b (2,0,0), c (0,2,0) and q (0.5,0.5,1), va is 8 and vb and
                    // vc are 4, so den is 1/16 and the point is a quarter along each edge:
                    // (0.5,0.5,0).
                    float den = 1.0f / (va + vb + vc);
                    r = a + ab * (vb * den) + ac * (vc * den);
                }
                float dist = (r - q).length2();
                if (dist < best) {
                    best = dist;
                    bestPoint = t->position() + rot * FromBt(r);
                }
            }
            return bestPoint;
        }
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
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

// ---- Rigidbody ----

Rigidbody::~Rigidbody() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveBody(*this);
}

void Rigidbody::Describe(Schema<Rigidbody>& s) {
    s.Field("mass", &Rigidbody::mass_);
    s.Field("drag", &Rigidbody::drag_);
    s.Field("angularDrag", &Rigidbody::angularDrag_);
    s.Field("useGravity", &Rigidbody::useGravity_);
    s.Field("isKinematic", &Rigidbody::isKinematic_);
    s.Field("constraints", &Rigidbody::constraints_);
    s.Field("automaticCenterOfMass", &Rigidbody::autoCenterOfMass_);
    s.Field("centerOfMass", &Rigidbody::centerOfMass_);
    // This name and the next bind to the start values, which velocity and angularVelocity return
    // only while there is no Bullet body.
    s.Field("velocity", &Rigidbody::initialVelocity_);
    s.Field("angularVelocity", &Rigidbody::initialAngularVelocity_);
}

void Rigidbody::OnEnable() {
    // Described data can set the mass without passing through SetMass, so it is checked again
    // before the body reaches the world. Here a bad mass is replaced by 1, where SetMass refuses
    // it and keeps the old one.
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        Log::Error("rigidbody mass must be a positive number; using 1", owner());
        mass_ = 1;
    }
    if (auto* w = PhysicsWorldImpl::Current()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveBody(*this);
}

namespace {
// Reads the body as it stands and asks for no sync, which suits the getters. Null means no state
// or no body built yet.
btRigidBody* BodyOf(const detail::BodyState* s) { return s ? s->body.get() : nullptr; }
// The Bullet body, built now if it is new or changed, so forces given right after a body is
// created or reshaped (a shot spawned and pushed) are not lost.
btRigidBody* LiveBody(detail::BodyState* s) {
    // A dirty body counts as missing here, since a force given to it could be lost in the rebuild.
    // The pointer is read again after the sync and can still be null, so callers must test it.
    if (s && (!s->body || s->dirty))
        if (auto* w = PhysicsWorldImpl::Current()) w->SyncTransformsIfDirty();
    return BodyOf(s);
}
// Returns false after logging, and callers then return at once, leaving fields and body as they
// were.
bool CheckFinite(Vector3 v, const char* what, const Object* o) {
    if (detail::Finite(v)) return true;
    Log::Error(std::string(what) + " ignored: not a number", o);
    return false;
}
void Changed(Rigidbody& rb) {
    if (auto* w = PhysicsWorldImpl::Current()) w->BodyChanged(rb);
}
}  // namespace

void Rigidbody::SetMass(float m) {
    if (!(m > 0) || !std::isfinite(m)) {
        Log::Error("rigidbody mass must be a positive number", owner());
        return;
    }
    mass_ = m;
    Changed(*this);
}
void Rigidbody::SetDrag(float d) {
    // Negative drag becomes 0. NaN does too, because std::max keeps its first argument when the
    // comparison fails.
    drag_ = std::max(0.0f, d);
    Changed(*this);
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    Changed(*this);
}
void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    Changed(*this);
    // Bullet does not move a sleeping body, so without this a resting body would not react to the
    // new setting.
    WakeUp();
}
void Rigidbody::SetKinematic(bool k) {
    if (k == isKinematic_) return;
    isKinematic_ = k;
    Changed(*this);
}
void Rigidbody::SetConstraints(uint32_t c) {
    constraints_ = c;
    Changed(*this);
}

Vector3 Rigidbody::centerOfMass() const {
    // Once built, this is the centre held in the state; before that it is the configured field,
    // even in automatic mode.
    if (state_ && state_->built) return FromBt(state_->com);
    return centerOfMass_;
}
void Rigidbody::SetCenterOfMass(Vector3 local) {
    if (!CheckFinite(local, "centre of mass", owner())) return;
    centerOfMass_ = local;
    // An explicit centre ends automatic mode. ResetCenterOfMass turns it back on but leaves
    // centerOfMass_ untouched.
    autoCenterOfMass_ = false;
    if (auto* w = PhysicsWorldImpl::Current(); w && state_) {
        // Must be marked before the sync below, which runs at once instead of waiting for a later
        // one.
        state_->dirty = true;
        w->BodyChanged(*this);
        w->SyncTransforms();
    }
}
void Rigidbody::ResetCenterOfMass() {
    autoCenterOfMass_ = true;
    if (auto* w = PhysicsWorldImpl::Current(); w && state_) {
        state_->dirty = true;
        w->SyncTransforms();
    }
}
Vector3 Rigidbody::worldCenterOfMass() const {
    if (auto* b = BodyOf(state_)) return FromBt(b->getCenterOfMassPosition());
    return transform()->TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::velocity() const {
    if (auto* b = BodyOf(state_)) return FromBt(b->getLinearVelocity());
    return initialVelocity_;
}
void Rigidbody::SetVelocity(Vector3 v) {
    if (!CheckFinite(v, "velocity", owner())) return;
    // A live body takes the velocity directly and initialVelocity_ keeps its old value; the field
    // is written only when there is no body.
    if (auto* b = LiveBody(state_)) {
        b->setLinearVelocity(ToBt(v));
        // Any motion has to wake the body, as Bullet leaves sleeping ones in place. Setting zero
        // does not disturb a sleeping body.
        if (v.SqrMagnitude() > 0) b->activate(true);
    } else {
        initialVelocity_ = v;
    }
}
Vector3 Rigidbody::angularVelocity() const {
    if (auto* b = BodyOf(state_)) return FromBt(b->getAngularVelocity());
    return initialAngularVelocity_;
}
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!CheckFinite(w, "angular velocity", owner())) return;
    if (auto* b = LiveBody(state_)) {
        b->setAngularVelocity(ToBt(w));
        if (w.SqrMagnitude() > 0) b->activate(true);
    } else {
        initialAngularVelocity_ = w;
    }
}
Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (!CheckFinite(f, "force", owner())) return;
    btRigidBody* b = LiveBody(state_);
    // Without a body, or on a kinematic one, the force is dropped with no log line.
    if (!b || isKinematic_) return;
    btVector3 v = ToBt(f);
    // Bullet divides by mass, so the modes that ignore mass multiply by it first: at mass 2, a
    // VelocityChange of 3 becomes an impulse of 6 and adds 3 to the velocity.
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(v); break;
        case ForceMode::Acceleration: b->applyCentralForce(v * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(v * mass_); break;
    }
    b->activate(true);
}
// Turns the vector from the object's directions to world directions; AddForce then does the checks
// and the mode handling.
void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(transform()->TransformDirection(f), mode); }

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (!CheckFinite(t, "torque", owner())) return;
    btRigidBody* b = LiveBody(state_);
    if (!b || isKinematic_) return;
    btVector3 v = ToBt(t);
    // Holds the inverse inertia tensor in spite of its name, so scaled inverts it to get the
    // inertia.
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
    // Mass-independent modes scale by the inertia (inverse of the inverse tensor where defined).
    auto scaled = [&](btVector3 x) {
        btScalar det = inertia.determinant();
        // With 0.5 on the diagonal the determinant is 0.125, and an input of 3 becomes a torque of
        // 6, which Bullet turns back into 3. A tensor too close to singular cannot be inverted, so
        // the vector passes through unscaled.
        return std::fabs(det) > 1e-12f ? inertia.inverse() * x : x;
    };
    switch (mode) {
        case ForceMode::Force: b->applyTorque(v); break;
        case ForceMode::Acceleration: b->applyTorque(scaled(v)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
        case ForceMode::VelocityChange: b->applyTorqueImpulse(scaled(v)); break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 position, ForceMode mode) {
    if (!CheckFinite(f, "force", owner()) || !CheckFinite(position, "force position", owner())) return;
    btRigidBody* b = LiveBody(state_);
    if (!b || isKinematic_) return;
    // Bullet expects an offset from the centre of mass in world axes, not a world point. A zero
    // offset gives no spin.
    btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force: b->applyForce(v, rel); break;
        case ForceMode::Acceleration: b->applyForce(v * mass_, rel); break;
        case ForceMode::Impulse: b->applyImpulse(v, rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(v * mass_, rel); break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !CheckFinite(position, "explosion position", owner()))
        return;
    btRigidBody* b = LiveBody(state_);
    if (!b || isKinematic_) return;
    Vector3 com = FromBt(b->getCenterOfMassPosition());
    // Lowering the source tilts the push upwards. With the body 3 to the side at the same height
    // and a modifier of 4, d is (3, 4) and dist is 5; at radius 10 and force 100 the falloff is
    // 0.5 and the push is 30 sideways and 40 up.
    Vector3 from = position - Vector3{0, upwardsModifier, 0};
    Vector3 d = com - from;
    float dist = d.Magnitude();
    // Range is measured from the given position, but falloff from the lowered source, whose
    // distance can exceed the radius; the min below then holds the force at 0. A radius of 0 or
    // less means no range limit and full force.
    if (radius > 0 && (com - position).Magnitude() > radius) return;
    float falloff = radius > 0 ? 1.0f - std::min(1.0f, dist / radius) : 1.0f;
    // A centre of mass almost on the source has no usable direction, so it is pushed straight up
    // instead of dividing by nearly zero.
    Vector3 dir = dist > 1e-6f ? d / dist : Vector3::Up();
    // Applied at the centre of mass, so an explosion moves the body without spinning it.
    AddForceAtPosition(dir * (force * falloff), com, mode);
}

void Rigidbody::MovePosition(Vector3 p) {
    if (!CheckFinite(p, "position", owner())) return;
    // Without a state the transform moves at once. Otherwise the target only waits in the state,
    // the transform is not touched here, and a second call before it is used replaces the first.
    if (!state_) {
        transform()->SetPosition(p);
        return;
    }
    state_->pendingPosition = p;
    state_->hasPendingPosition = true;
}
void Rigidbody::MoveRotation(Quaternion q) {
    if (!detail::Finite(q)) {
        Log::Error("rotation ignored: not a number", owner());
        return;
    }
    if (!state_) {
        transform()->SetRotation(q);
        return;
    }
    // Stored at unit length, so scaling of the given quaternion does not carry over into the
    // pending rotation.
    state_->pendingRotation = q.Normalized();
    state_->hasPendingRotation = true;
}

bool Rigidbody::IsSleeping() const {
    auto* b = BodyOf(state_);
    // Kinematic bodies and those without a Bullet body report false.
    return b && !isKinematic_ && b->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::Sleep() {
    if (auto* b = BodyOf(state_); b && !isKinematic_) {
        // Both velocities are cleared before the state changes, so the body does not resume its
        // old motion when woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}
void Rigidbody::WakeUp() {
    if (auto* b = BodyOf(state_); b && !isKinematic_) b->activate(true);
}

// ---- joints ----

void JointLimits::Describe(Schema<JointLimits>& s) {
    s.Field("min", &JointLimits::min);
    s.Field("max", &JointLimits::max);
    s.Field("bounciness", &JointLimits::bounciness);
}
void JointSpring::Describe(Schema<JointSpring>& s) {
    s.Field("spring", &JointSpring::spring);
    s.Field("damper", &JointSpring::damper);
    s.Field("targetPosition", &JointSpring::targetPosition);
}
void JointMotor::Describe(Schema<JointMotor>& s) {
    s.Field("targetVelocity", &JointMotor::targetVelocity);
    s.Field("force", &JointMotor::force);
}

Joint::~Joint() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveJoint(*this);
}
void Joint::Describe(Schema<Joint>& s) {
    s.Field("connectedBody", &Joint::connectedBody_);
    s.Field("anchor", &Joint::anchor_);
    s.Field("connectedAnchor", &Joint::connectedAnchor_);
    s.Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_);
    s.Field("axis", &Joint::axis_);
    s.Field("breakForce", &Joint::breakForce_);
    s.Field("breakTorque", &Joint::breakTorque_);
}
void Joint::OnEnable() {
    // This only warns; the joint is still handed to the world.
    if (!GetComponent<Rigidbody>()) Log::Warning("a joint needs a Rigidbody on its object", owner());
    if (auto* w = PhysicsWorldImpl::Current()) w->AddJoint(*this);
}
void Joint::OnDisable() {
    if (auto* w = PhysicsWorldImpl::Current()) w->RemoveJoint(*this);
}
void Joint::Changed() {
    if (auto* w = PhysicsWorldImpl::Current()) w->JointChanged(*this);
}
void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_.Reset(body);
    Changed();
}
void Joint::SetAnchor(Vector3 a) {
    if (!CheckFinite(a, "anchor", owner())) return;
    anchor_ = a;
    Changed();
}
void Joint::SetConnectedAnchor(Vector3 a) {
    if (!CheckFinite(a, "connected anchor", owner())) return;
    connectedAnchor_ = a;
    // An explicit connected anchor ends automatic placement. SetAnchor leaves this flag alone.
    autoConfigureConnectedAnchor_ = false;
    Changed();
}
void Joint::SetAxis(Vector3 a) {
    if (!CheckFinite(a, "axis", owner())) return;
    axis_ = a;
    Changed();
}
void Joint::SetBreakForce(float f) {
    // No finite check is made here, unlike for the anchors and axis, so infinity is accepted.
    breakForce_ = f;
    Changed();
}
void Joint::SetBreakTorque(float t) {
    breakTorque_ = t;
    Changed();
}

void FixedJoint::Describe(Schema<FixedJoint>& s) { s.Inherit<Joint>(); }

void HingeJoint::Describe(Schema<HingeJoint>& s) {
    s.Inherit<Joint>();
    s.Field("useLimits", &HingeJoint::useLimits_);
    s.Field("limits", &HingeJoint::limits_);
    s.Field("useSpring", &HingeJoint::useSpring_);
    s.Field("spring", &HingeJoint::spring_);
    s.Field("useMotor", &HingeJoint::useMotor_);
    s.Field("motor", &HingeJoint::motor_);
}
void HingeJoint::SetUseLimits(bool on) {
    useLimits_ = on;
    Changed();
}
void HingeJoint::SetLimits(JointLimits l) {
    // Limits are kept even while useLimits_ is off, so the two setters may be called in either
    // order. Spring and motor work the same way.
    limits_ = l;
    Changed();
}
void HingeJoint::SetUseSpring(bool on) {
    useSpring_ = on;
    Changed();
}
void HingeJoint::SetSpring(JointSpring s) {
    spring_ = s;
    Changed();
}
void HingeJoint::SetUseMotor(bool on) {
    useMotor_ = on;
    Changed();
}
void HingeJoint::SetMotor(JointMotor m) {
    motor_ = m;
    Changed();
}
float HingeJoint::angle() const {
    auto* s = state_;
    // A joint with no constraint reports 0, which looks the same as a true angle of zero.
    if (!s || !s->constraint) return 0;
    // getAngle returns a value cached by this call, so skipping it could give an old angle. Bullet
    // works in radians; half of pi comes out as 90.
    s->constraint->calculateTransforms();
    return s->constraint->getAngle(0) * kRad2Deg;
}

void SpringJoint::Describe(Schema<SpringJoint>& s) {
    // Brings in the anchor, axis and break fields that Joint binds, so only the spring's own
    // fields are named here.
    s.Inherit<Joint>();
    s.Field("spring", &SpringJoint::spring_);
    s.Field("damper", &SpringJoint::damper_);
    s.Field("minDistance", &SpringJoint::minDistance_);
    s.Field("maxDistance", &SpringJoint::maxDistance_);
}

}  // namespace engine
