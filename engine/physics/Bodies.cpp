// Rigid bodies on the world side: one Bullet body per Rigidbody, with its solid colliders as
// one shape or a compound, rebuilt when its parts change.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/time/Time.h"

namespace engine::detail {

// Climbs from the collider's own object, so the nearest body wins. A Rigidbody without state is
// passed over, as before AddBody or after RemoveBody; null means the collider belongs to no body.
BodyState* PhysicsWorldImpl::BodyFor(const Collider& c) const {
    for (const SceneObject* o = c.owner(); o; o = o->parent()) {
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->state_) return rb->state_;
    }
    return nullptr;
}

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
    if (rb.state_ || shuttingDown_) return;
    watchStale_ = true;
    auto owned = std::make_unique<BodyState>();
    BodyState& b = *owned;
    b.rb = &rb;
    b.ref.Reset(&rb);
    b.layer = rb.owner()->layer();
    for (const SceneObject* o = rb.owner()->parent(); o; o = o->parent()) ++b.depth;
    // Set before the colliders are moved, because BodyFor finds the new body through it.
    rb.state_ = &b;
    // Keeps bodies_ sorted by depth, which WriteBackPoses relies on. A new body goes after its
    // equals: depth 1 into 0, 1, 1, 2 lands at index 3.
    auto pos = std::upper_bound(bodies_.begin(), bodies_.end(), b.depth,
                                [](int d, const std::unique_ptr<BodyState>& e) { return d < e->depth; });
    bodies_.insert(pos, std::move(owned));
    // Colliders below that now belong to this body move over to it.
    std::vector<Collider*> below = rb.owner()->GetComponentsInChildren<Collider>(false);
    std::vector<Event> exits;
    for (Collider* c : below) {
        ColliderState* s = c->state_;
        // Colliders under a nested body resolve to that nearer body and stay with it.
        if (!s || BodyFor(*c) != &b) continue;
        SendExitsFor(*s, exits);
        DetachCollider(*s);
        AttachCollider(*s);
    }
    b.dirty = true;
    dirtyBodies_.push_back(&b);
    // Sent last, when the lists and links are settled, so that handlers meet the finished change.
    Dispatch(exits);
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    watchStale_ = true;
    DropJointsOn(*b);
    RemoveBodyFromWorld(*b);
    // From here BodyFor looks past this body, so colliders attached again below go to a body above
    // or become static.
    rb.state_ = nullptr;
    // A copy, since detaching may change the body's own lists and the parts are needed again
    // afterwards.
    std::vector<ColliderState*> parts = b->solids;
    parts.insert(parts.end(), b->triggers.begin(), b->triggers.end());
    std::vector<Event> exits;
    for (ColliderState* s : parts) {
        SendExitsFor(*s, exits);
        DetachCollider(*s);
    }
    dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), b), dirtyBodies_.end());
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == b; });
    // Keeps the state alive until the function returns, though it has already left bodies_.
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
        // The kinematic flag and the construction mass are set when the Bullet body is created, so
        // a switch either way needs a rebuild, not just new settings.
        if (b->built && b->body && (b->body->isKinematicObject() != rb.isKinematic())) {
            b->dirty = true;
            dirtyBodies_.push_back(b);
        }
    }
}

void PhysicsWorldImpl::RemoveBodyFromWorld(BodyState& b) {
    DetachVehiclesOn(b);
    if (b.body && b.inWorld) world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorldImpl::ApplySettingsToBody(BodyState& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // The floor keeps the exponent -1 / dt below finite.
    float dt = std::max(1e-4f, Time::fixedDeltaTime());
    // Per-step factor 1 / (1 + drag * dt), expressed as Bullet's per-second damping.
    auto damping = [dt](float drag) {
        // Written this way round so that a NaN drag also gives no damping.
        if (!(drag > 0)) return 0.0f;
        // Bullet scales velocity by (1 - d)^dt in a step, so d is solved from (1 - d)^dt = 1 / (1
        // + drag * dt). With drag 1 and dt 0.02, d = 1 - 1.02^-50, about 0.63, and a step
        // multiplies the velocity by 1 / 1.02.
        float d = 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
        return std::clamp(d, 0.0f, 1.0f);
    };
    body.setDamping(damping(rb.drag()), damping(rb.angularDrag()));
    uint32_t c = rb.constraints();
    // A factor of 0 stops forces and impulses from moving the body along that world axis.
    body.setLinearFactor(
        btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(
        btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
    if (rb.useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        // Without the flag, Bullet would give the body the world's gravity again whenever it is
        // re-added, as PushBody does on a layer change.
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

BodyMotion PhysicsWorldImpl::KeepMotion(const BodyState& b) {
    const Rigidbody& rb = *b.rb;
    // Before the first build there is no Bullet body to read, so the velocities set on the
    // component are used.
    if (!b.body) return {ToBt(rb.initialVelocity_), ToBt(rb.initialAngularVelocity_), {0, 0, 0}, {0, 0, 0}};
    return {b.body->getLinearVelocity(), b.body->getAngularVelocity(), b.body->getTotalForce(),
            b.body->getTotalTorque()};
}

void PhysicsWorldImpl::DropJointsOn(BodyState& b) {
    for (auto& j : joints_)
        if (j->a == &b || j->b == &b) {
            DropJoint(*j);
            // Marked for making again, since the joint outlives the constraint.
            j->dirty = true;
        }
}

void PhysicsWorldImpl::TearDownBody(BodyState& b) {
    DropJointsOn(b);  // their constraints point at the Bullet body about to go
    RemoveBodyFromWorld(b);
    // The body goes before the shapes it points to, and the retired ones are freed once neither
    // body nor compound can use them.
    b.body.reset();
    b.compound.reset();
    b.empty.reset();
    b.retiredShapes.clear();
    b.retiredMeshes.clear();
}

std::vector<BodyPart> PhysicsWorldImpl::BuildParts(BodyState& b, const btTransform& toLocal, bool dynamic) {
    std::vector<BodyPart> parts;
    for (ColliderState* s : b.solids) {
        std::string error;
        if (!BuildShape(*s, dynamic, &error)) {
            if (!s->rejected) Log::Error("collider rejected: " + error, s->collider->owner());
            // The flag limits the error to one message until the collider builds successfully
            // again.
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
        // The weight is the volume of the shape's bounding box, not its true volume: a sphere of
        // radius 1 counts as about 8. The floor keeps a flat shape from weighing nothing.
        parts.push_back({s, local, std::max(1e-6f, e.x() * e.y() * e.z())});
    }
    return parts;
}

void PhysicsWorldImpl::PlaceCenterOfMass(BodyState& b, const std::vector<BodyPart>& parts) {
    const Rigidbody& rb = *b.rb;
    if (!rb.autoCenterOfMass_) {
        b.com = ToBt(rb.centerOfMass_);
        return;
    }
    btVector3 sum(0, 0, 0);
    float total = 0;
    for (const BodyPart& p : parts) {
        // Averages the part origins by volume: volume 1 at x = 0 and volume 3 at x = 4 put the
        // centre at x = 3. Without parts it stays at the body's origin.
        sum += p.local.getOrigin() * p.volume;
        total += p.volume;
    }
    b.com = total > 0 ? sum / total : btVector3(0, 0, 0);
}

btCollisionShape* PhysicsWorldImpl::AssembleShape(BodyState& b, const std::vector<BodyPart>& parts) {
    btCollisionShape* shape = nullptr;
    // A lone shape is used directly if it sits within 1e-5 of the centre of mass and is not
    // rotated, because a bare shape cannot carry an offset.
    const bool direct = parts.size() == 1 && (parts[0].local.getOrigin() - b.com).length2() < 1e-10f &&
                        parts[0].local.getBasis() == btMatrix3x3::getIdentity();
    if (direct) {
        shape = parts[0].s->shape.get();
    } else if (!parts.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (const BodyPart& p : parts) {
            btTransform child = p.local;
            // Bullet takes a body's origin as its centre of mass, so children are stored relative
            // to that.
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
    // FollowChildren matches child i with solids[i], so rejected colliders go to the end: A, B
    // (rejected), C becomes A, C, B.
    for (const BodyPart& p : parts) order.push_back(p.s);
    for (ColliderState* s : b.solids)
        if (s->rejected) order.push_back(s);
    b.solids = order;
    return shape;
}

void PhysicsWorldImpl::CreateBulletBody(BodyState& b, btCollisionShape* shape,
                                        const std::vector<BodyPart>& parts, const btTransform& bodyFrame,
                                        const BodyMotion& motion) {
    const Rigidbody& rb = *b.rb;
    const bool dynamic = !rb.isKinematic();
    // Bullet expects mass 0 for a body that is not dynamic.
    btRigidBody::btRigidBodyConstructionInfo ci(dynamic ? rb.mass() : 0, nullptr, shape);
    // The Bullet body sits at the centre of mass, not at the object's position: an unrotated
    // object at y = 5 with its centre 1 higher starts at y = 6. WriteBackPoses undoes this.
    ci.m_startWorldTransform = btTransform(bodyFrame.getBasis(), bodyFrame * b.com);
    if (!parts.empty()) {
        const PhysicMaterial& m = parts[0].s->collider->material();
        // Bullet multiplies the values of two touching bodies by default. With square roots, two
        // materials of friction 0.6 combine to 0.6 again instead of 0.36. The first part's
        // material serves the whole body.
        ci.m_friction = std::sqrt(std::max(0.0f, m.dynamicFriction));
        ci.m_restitution = std::sqrt(std::clamp(m.bounciness, 0.0f, 1.0f));
    }
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kProxyBody);
    if (!dynamic) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A sleeping kinematic body would not follow its transform, so sleep is turned off.
        b.body->setActivationState(DISABLE_DEACTIVATION);
        return;
    }
    b.body->setLinearVelocity(motion.velocity);
    b.body->setAngularVelocity(motion.angularVelocity);
    // Forces gathered since the last step are handed on, or a rebuild in between would lose them.
    b.body->applyCentralForce(motion.force);
    b.body->applyTorque(motion.torque);
    // Small fast bodies (shots, debris) sweep so they do not pass through thin walls.
    if (!parts.empty()) {
        btVector3 c;
        btScalar r;
        shape->getBoundingSphere(c, r);
        // With a bounding radius of 1, sweeping starts when a step moves the body more than 0.5,
        // using a sphere of radius 0.4 that stays inside the shape.
        b.body->setCcdMotionThreshold(r * 0.5f);
        b.body->setCcdSweptSphereRadius(r * 0.4f);
    }
}

void PhysicsWorldImpl::RebuildBody(BodyState& b) {
    b.dirty = false;
    watchStale_ = true;
    Rigidbody& rb = *b.rb;
    // Read before the teardown destroys the Bullet body that holds it.
    const BodyMotion motion = KeepMotion(b);
    TearDownBody(b);

    const Transform* t = rb.transform();
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    if (!Finite(pos) || !Finite(rot)) {
        if (!b.rejected) Log::Error("rigidbody rejected: its position is not a number", rb.owner());
        b.rejected = true;
        // Remembers the bad pose's version, so PushBody tries again only after the transform
        // changes.
        b.writtenPose = t->poseVersion();
        return;
    }
    b.rejected = false;
    btTransform bodyFrame(ToBt(rot), ToBt(pos));

    const std::vector<BodyPart> parts = BuildParts(b, bodyFrame.inverse(), !rb.isKinematic());
    PlaceCenterOfMass(b, parts);
    btCollisionShape* shape = AssembleShape(b, parts);
    CreateBulletBody(b, shape, parts, bodyFrame, motion);
    b.layer = rb.owner()->layer();
    world_->addRigidBody(b.body.get(), Group(b.layer), Mask(b.layer));
    b.inWorld = true;
    // Must follow addRigidBody, which gives a new dynamic body the world's gravity; a body without
    // gravity loses it here.
    ApplySettingsToBody(b);
    // Marks the current pose as known, so the next PushBody does not take it for a teleport.
    b.writtenPose = t->poseVersion();
    b.built = true;
    // Joints left without a constraint, by the teardown or earlier, get another try with the new
    // body.
    for (auto& j : joints_)
        if (!j->constraint) j->dirty = true;
}

// Solid colliders on child objects (animated parts) keep their place on the body: their
// offsets are refreshed before each step; a changed scale rebuilds the body.
void PhysicsWorldImpl::FollowChildren(BodyState& b) {
    const Transform* t = b.rb->transform();
    btTransform toLocal = btTransform(ToBt(t->rotation()), ToBt(t->position())).inverse();
    bool changed = false;
    // Rejected colliders at the end of solids have no child shape, so the loop stops before them.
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
        // Moves under 1e-4 units with almost no turn are skipped. The absolute value is needed
        // because q and -q are the same rotation.
        if ((now.getOrigin() - local.getOrigin()).length2() < 1e-8f &&
            std::fabs(now.getRotation().dot(local.getRotation())) > 1 - 1e-7f)
            continue;
        // Passing false puts off the bounds update, which is done once after the loop.
        b.compound->updateChildTransform(i, local, false);
        changed = true;
    }
    if (changed) {
        b.compound->recalculateLocalAabb();
        if (b.inWorld) world_->updateSingleAabb(b.body.get());
    }
}

// A body takes what game code did since the last step: a new layer, a MovePosition or
// MoveRotation, a moved transform (a teleport, or a kinematic body's next target).
void PhysicsWorldImpl::PushBody(BodyState& b) {
    if (!b.body) {
        // A body rejected for a bad pose comes back once its transform is set again.
        if (b.rejected && b.rb->transform()->poseVersion() != b.writtenPose) {
            b.writtenPose = b.rb->transform()->poseVersion();
            RebuildBody(b);
        }
        if (!b.body) return;
    }
    Rigidbody& rb = *b.rb;
    Transform* t = rb.transform();
    if (rb.owner()->layer() != b.layer) {
        b.layer = rb.owner()->layer();
        // Bullet takes group and mask when a body is added, so a new layer means taking it out and
        // adding it again.
        world_->removeRigidBody(b.body.get());
        world_->addRigidBody(b.body.get(), Group(b.layer), Mask(b.layer));
    }
    if (b.hasPendingPosition || b.hasPendingRotation) {
        // If only one half was requested, the other comes from the transform. Writing the pair
        // there changes the pose version, so the code below carries it to Bullet.
        Vector3 p = b.hasPendingPosition ? b.pendingPosition : t->position();
        Quaternion q = b.hasPendingRotation ? b.pendingRotation : t->rotation();
        b.hasPendingPosition = b.hasPendingRotation = false;
        t->SetPositionAndRotation(p, q);
    }
    uint64_t v = t->poseVersion();
    if (rb.isKinematic()) {
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        // A pose that is not finite is left unrecorded, so the body keeps its last target until a
        // good one arrives.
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
            // Recorded before the check, so a bad pose is logged once, not at each step.
            b.writtenPose = v;
            if (!Finite(p) || !Finite(q)) {
                Log::Error("rigidbody not moved: its position is not a number", rb.owner());
            } else {
                btTransform frame(ToBt(q), ToBt(p));
                btTransform next(frame.getBasis(), frame * b.com);
                b.body->setWorldTransform(next);
                // Both poses move together, so the jump is not blended or taken for motion.
                b.body->setInterpolationWorldTransform(next);
                // A sleeping body would otherwise hang where it was put, without falling.
                b.body->activate(true);
            }
        }
        b.preStepVelocity = b.body->getLinearVelocity();
    }
    if (b.compound) FollowChildren(b);
}

// Poses back to transforms, parents before children.
void PhysicsWorldImpl::WriteBackPoses() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        // Kinematic bodies take their pose from the transform, and sleeping ones have not moved.
        if (!b.body || b.rb->isKinematic() || !b.body->isActive()) continue;
        const btTransform& w = b.body->getWorldTransform();
        // Turns the centre of mass back into the object's position by removing the rotated offset.
        btVector3 origin = w.getOrigin() - w.getBasis() * b.com;
        Vector3 p = FromBt(origin);
        Quaternion q = FromBt(w.getRotation());
        if (!Finite(p) || !Finite(q)) continue;
        Transform* t = b.rb->transform();
        // Moving a parent carries its children along; a moving child body comes later in the list
        // and then gets its own simulated pose.
        t->SetPositionAndRotation(p, q);
        // Without this, PushBody would read the step's own result as a teleport.
        b.writtenPose = t->poseVersion();
    }
}

}  // namespace engine::detail
