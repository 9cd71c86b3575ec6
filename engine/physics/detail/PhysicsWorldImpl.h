// Private to the physics module: the Bullet world and the state mirrored for each component.
// Nothing outside engine/physics includes this header.
//
// PhysicsWorldImpl's members live in the files of their jobs: PhysicsWorld.cpp (set-up, the
// step and its phases), Settings.cpp (physics.json, gravity), Filtering.cpp (the collision
// matrix, the broadphase filter), Shapes.cpp (colliders: shapes and own objects), Bodies.cpp,
// JointConstraints.cpp, Contacts.cpp (pairs and callbacks); the casts and overlaps that read
// the world are in Queries.cpp.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joints.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PairDispatcher.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine::detail {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
bool Finite(Vector3 v);
bool Finite(Quaternion q);
// False, with a log line naming `what` and the object, when v is not a number.
bool CheckFinite(Vector3 v, const char* what, const Object* o);

// Which components of an object take physics callbacks; recomputed when its component count
// changes, so objects without listeners cost one comparison.
struct ListenerCache {
    size_t componentCount = SIZE_MAX;
    bool any = false;
    bool Listens(const SceneObject* o);
};

struct BodyState;
struct JointState;
class PhysicsWorldImpl;

enum ProxyKind : int { kProxyCollider = 1, kProxyBody = 2 };

struct ColliderState {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;       // triangle data of a static mesh shape
    std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers under a body
    BodyState* body = nullptr;                  // the body it belongs to, if any
    Vector3 scale{1, 1, 1};                     // lossy scale the shape was built for
    uint64_t poseVersion = 0;
    int layer = 0;
    bool trigger = false;
    bool inWorld = false;
    bool broadphaseOnly = false;  // in the broadphase but not the world's object list (statics)
    bool dirty = true;            // shape to (re)build
    bool rejected = false;        // bad shape or pose: kept out until it changes
    size_t listIndex = SIZE_MAX;  // place in the statics or attached-trigger list
    ListenerCache listen;
};

struct BodyState {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderState*> solids;    // in compound child order
    std::vector<ColliderState*> triggers;  // own objects that follow their transforms
    btVector3 com{0, 0, 0};                // centre of mass in the object's frame
    uint64_t writtenPose = 0;              // transform version after our last write
    int layer = 0;
    int depth = 0;  // hierarchy depth: parents write their poses first
    bool dirty = true;
    bool inWorld = false;
    bool built = false;
    bool rejected = false;
    bool hasPendingPosition = false, hasPendingRotation = false;
    Vector3 pendingPosition;
    Quaternion pendingRotation;
    btVector3 preStepVelocity{0, 0, 0};
    bool pushMark = false;  // to be pushed this step
    // Shapes of colliders that left the body, kept until the Bullet body no longer uses them.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> retiredMeshes;
    ListenerCache listen;
};

struct JointState {
    Joint* joint = nullptr;
    Ref<Joint> ref;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    bool wantsConnected = false;  // a connected body was set: never fall back to the world
    bool dirty = true;
    bool framed = false;        // objectFrameA/B are set
    btTransform objectFrameA;   // joint frame in the own object's space
    btTransform objectFrameB;   // in the connected object's space, or the world
    btVector3 localA{0, 0, 0};  // spring anchors, in each body's centre-of-mass frame
    btVector3 localB{0, 0, 0};  // (world position when there is no connected body)
};

// A RaycastVehicle's record: its set-up and controls, kept by the world; the Bullet vehicle
// is made on the chassis's current Bullet body and dropped before that body goes.
struct VehicleState {
    RaycastVehicle* handle = nullptr;
    PhysicsWorldImpl* world = nullptr;  // the one that holds this record
    Ref<Rigidbody> chassis;
    struct Wheel {
        VehicleWheelSettings settings;
        float steering = 0, engineForce = 0, brake = 0;
    };
    std::vector<Wheel> wheels;
    bool enabled = true;
    bool stale = false;               // wheels changed: made again before the next step
    const btRigidBody* on = nullptr;  // the body the Bullet vehicle rides
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

// A solid collider's shape as a child of its body: its pose in the body object's frame, and
// the volume of its box (the weight it has in an automatic centre of mass).
struct BodyPart {
    ColliderState* s;
    btTransform local;
    float volume;
};
// What a rebuilt body keeps of its motion: velocities, and forces added since the last step.
struct BodyMotion {
    btVector3 velocity, angularVelocity, force, torque;
};

// The touching points of one collider pair in this step's manifolds.
struct Touch {
    ColliderState* a;
    ColliderState* b;
    std::vector<ContactPoint> points;
    Vector3 impulse;
};

// One collider touching another (or overlapping, for triggers), as tracked between steps.
struct PairKey {
    const ColliderState* a;
    const ColliderState* b;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
    }
};

class PhysicsWorldImpl {
public:
    PhysicsWorldImpl();
    // A MovePosition or MoveRotation waits for the next step.
    void QueuePendingMove(BodyState& b) {
        b.pushMark = true;
        pendingMoves_ = true;
    }
    ~PhysicsWorldImpl();
    static PhysicsWorldImpl* Current();

    void LoadSettings();  // physics.json

    // Component side.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);  // mass, kinematic, constraints...
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void JointChanged(Joint& j);
    void RefilterAll();  // the collision matrix changed
    void AddVehicle(RaycastVehicle& v);
    void RemoveVehicle(RaycastVehicle& v);

    // Frame side.
    void Step(float dt);
    void AfterStep();
    void Shutdown();
    void SyncTransforms();                            // rebuilds what is dirty and pushes moved transforms
    void SyncTransformsIfDirty() { RebuildDirty(); }  // before queries: new or changed shapes
    void ApplySettingsToBody(BodyState& b);

    // Queries.
    Collider* Resolve(const btCollisionObject* obj, int childIndex) const;
    btDiscreteDynamicsWorld& world() { return *world_; }
    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);
    float fixedDelta() const { return lastDt_; }

    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    int staticCount() const { return static_cast<int>(statics_.size()); }

    static LayerMatrix& LayerMasks();  // the collision matrix, in the host's context

private:
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    struct PairRecord {
        Ref<Collider> a, b;
        bool trigger = false;
        uint64_t stamp = 0;
    };
    enum class EventType : uint8_t {
        CollisionEnter,
        CollisionStay,
        CollisionExit,
        TriggerEnter,
        TriggerStay,
        TriggerExit
    };
    struct Event {
        EventType type;
        Ref<Collider> self, other;
        std::vector<ContactPoint> contacts;
        Vector3 impulse, relativeVelocity;
    };
    // A step's events, the first `count` of `items`; the rest keep their contacts' storage
    // for the next step.
    struct EventList {
        std::vector<Event> items;
        size_t count = 0;
        Event& Add() {
            if (count == items.size()) items.emplace_back();
            return items[count++];
        }
    };
    // What one level of Dispatch fills for its callbacks, kept for its storage. A callback may
    // dispatch again (a collider it destroys sends its exits), one level deeper.
    struct DispatchScratch {
        std::vector<Ref<Component>> receivers;
        Collision collision;
    };

    bool BuildShape(ColliderState& s, bool forceConvex, std::string* error);
    void PlaceStatic(ColliderState& s);
    void AddObject(ColliderState& s);
    void RemoveObject(ColliderState& s);
    // Rebuilds the Bullet body from the solid colliders, in these steps.
    void RebuildBody(BodyState& b);
    BodyMotion KeepMotion(const BodyState& b);
    void TearDownBody(BodyState& b);  // the old Bullet body and its shapes go
    // Child shapes; colliders whose shape fails are rejected.
    std::vector<BodyPart> BuildParts(BodyState& b, const btTransform& toLocal, bool dynamic);
    void PlaceCenterOfMass(BodyState& b, const std::vector<BodyPart>& parts);
    // One part at the centre of mass is the shape itself; more, or an offset one, make a
    // compound; none an empty shape. Reorders the solids to match the compound's children.
    btCollisionShape* AssembleShape(BodyState& b, const std::vector<BodyPart>& parts);
    void CreateBulletBody(BodyState& b, btCollisionShape* shape, const std::vector<BodyPart>& parts,
                          const btTransform& bodyFrame, const BodyMotion& motion);
    void DropJointsOn(BodyState& b);  // they are rebuilt when both bodies are back
    void RemoveBodyFromWorld(BodyState& b);
    void AttachVehicles();  // before the step: vehicles onto their chassis's body
    void DetachVehicle(VehicleState& v);
    void DetachVehiclesOn(const BodyState& b);  // before its Bullet body leaves the world
    void AttachCollider(ColliderState& s);      // to its body or as static
    void DetachCollider(ColliderState& s);
    void RebuildDirty();
    void PushTransforms();
    void PushEverything();
    void PushMoved();
    void RebuildWatches();
    void WatchTransform(Transform* t, ColliderState* s, BodyState* b);
    void FollowCollider(ColliderState& s, bool wake);
    void PushBody(BodyState& b);
    void PrepareJoints();
    void FollowChildren(BodyState& b);
    void WriteBackPoses();
    void DropBrokenJoints();
    void Refilter();  // after the collision matrix changed
    void BuildJoint(JointState& j);
    void FrameJoint(JointState& js, Joint& j, const Rigidbody& own, const Rigidbody* other);
    void BuildSpringConstraint(JointState& js, const btTransform& frameA, const btTransform& frameB);
    void ConfigureHinge(btGeneric6DofSpring2Constraint& c, const HingeJoint& h);
    void DropJoint(JointState& j);
    void ApplySpring(JointState& j);
    // Wakes the dynamic bodies whose broadphase boxes meet any of these boxes.
    void WakeAround(std::span<const btDbvtVolume> boxes);
    static btDbvtVolume WakeBox(const btCollisionObject& obj);  // its box, a little larger
    void GatherSleepers();
    static constexpr size_t kWakeScanBodies = 256;  // up to this many, WakeAround checks each body
    void CollectContacts();
    bool ObjectListens(const btCollisionObject* o);
    ColliderState* StateOf(const btCollisionObject* o, int childIndex) const;
    void GatherTouches(const btPersistentManifold& m);  // into touches_
    void ReportTouch(Touch& t);
    void ReportEndedPairs();
    void SendExitsFor(const ColliderState& s, std::vector<Event>& out);  // ends its pairs
    void Dispatch(std::span<Event> events);
    void AddEvents(const ColliderState& a, const ColliderState& b, bool trigger, EventType type,
                   const std::vector<ContactPoint>* contacts, Vector3 impulse, Vector3 relVel,
                   EventList& out);
    bool SideListens(ColliderState& s);
    static int Group(int layer) { return static_cast<int>(1u << layer); }
    static int Mask(int layer) { return static_cast<int>(LayerMasks()[static_cast<size_t>(layer)]); }
    BodyState* BodyFor(const Collider& c) const;
    static btTransform ColliderWorldPose(const Collider& c, Vector3 scale);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    Filter filter_;
    Vector3 gravity_{0, -9.81f, 0};
    float lastDt_ = 0.02f;
    bool refilter_ = false;
    bool shuttingDown_ = false;

    std::unordered_map<const ColliderState*, std::unique_ptr<ColliderState>>
        colliders_;  // every registered one
    std::vector<ColliderState*> statics_;
    std::vector<ColliderState*> attachedTriggers_;
    std::vector<std::unique_ptr<BodyState>> bodies_;  // sorted by depth
    std::vector<std::unique_ptr<JointState>> joints_;
    std::vector<std::unique_ptr<VehicleState>> vehicles_;
    std::vector<ColliderState*> dirtyColliders_;
    std::vector<BodyState*> dirtyBodies_;

    // The transforms whose moves matter here, and what follows each; rebuilt after colliders
    // or bodies come and go (watchStale_). A step pushes only what moved since the last.
    struct Watch {
        Ref<Transform> ref;
        std::vector<ColliderState*> colliders;  // statics and attached triggers
        std::vector<BodyState*> bodies;         // its own body, or the body a solid belongs to
    };
    std::unordered_map<const Transform*, std::unique_ptr<Watch>> watched_;  // each is its transform's tag
    bool watchStale_ = true;
    bool pendingMoves_ = false;
    uint64_t layerChanges_ = 0;
    std::vector<Transform*> moved_;  // scratch
    struct WakeEntry {
        btDbvtVolume volume;
        btRigidBody* body;
    };
    std::vector<WakeEntry> wakeList_;  // the dynamic bodies, gathered on the push's first wake
    btScalar wakeWidest_ = 0;          // the widest of their boxes along x
    bool wakeListValid_ = false;
    bool wakeByBroadphase_ = false;

    std::vector<Touch> touches_;  // this step's, the first touchCount_ of them
    size_t touchCount_ = 0;
    std::unordered_map<PairKey, PairRecord, PairKeyHash> pairs_;
    uint64_t stamp_ = 0;
    EventList events_;
    std::vector<std::unique_ptr<DispatchScratch>> dispatchScratch_;  // one per nesting level
    size_t dispatchDepth_ = 0;
};

}  // namespace engine::detail
