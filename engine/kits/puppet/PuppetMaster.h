// Active-ragdoll puppet: a set of muscle bodies (Rigidbodies joined by joints, authored in
// data) that follow an animated rig, and a mapping that blends the animated bones toward the
// physical bodies.
//
// Contract:
// - Each muscle pairs an animated bone (`target`) with a body (`body`); `parent` is the index
//   of the muscle it hangs from (-1 for the root, normally the pelvis). Muscles are listed
//   root first and bound to their bodies when the master wakes.
// - Every frame, in LateUpdate (after the animators), the master records the animated pose of
//   every bone, then writes each bone's pose as lerp(animated, body, mappingWeight). A bone
//   the animator did not touch since that write keeps its last animated pose as the target,
//   so the blend never feeds back into the targets. In Update (before the animators) every
//   bone the mapping wrote gets its last animated local pose back, so a bone the animation
//   leaves alone (or animates only in part) shows its own pose again, carried by its parent,
//   instead of what the mapping left in it.
// - Every physics step (FixedUpdate, before the world steps):
//     alive + Active: the root is pinned to its target position and rotation by `pinWeight`
//       (times the balance's pin factor); every other muscle is driven toward its target pose
//       relative to its parent's body by `muscleWeight` (times the balance's muscle factor),
//       and pinned by `pinWeight` as well. Driving sets velocities, so joints and contacts
//       still act during the step.
//     dead (any mode but Disabled): nothing drives the bodies; they go limp under gravity and
//       their joints. Killing a Kinematic puppet switches it to Active, so the body falls.
//     Kinematic: bodies are kinematic and moved onto their targets.
//     Disabled (or the component disabled): the muscles' objects are deactivated.
// - Collisions of any muscle body (the first step of a contact and every step it lasts, each
//   with that step's impulse) are reported through onMuscleCollision (a relay component is
//   added to each muscle's object when the master wakes).
// Main thread only; the master keeps only Refs to its bones and bodies.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

namespace engine {

class Rigidbody;
class Transform;
template <class T>
class Schema;

enum class PuppetState { Alive = 0, Dead = 1 };
enum class PuppetMode { Active = 0, Kinematic = 1, Disabled = 2 };

struct PuppetMuscle {
    Ref<Transform> target;  // the animated bone
    Ref<Rigidbody> body;    // the physical body that follows it
    int parent = -1;        // index of the muscle it hangs from; -1: the root
    static void Describe(Schema<PuppetMuscle>& s);
};

// A collision of one muscle body, as the master reports it.
struct MuscleCollision {
    int muscleIndex = -1;
    const Collision* collision = nullptr;  // valid only during the event
};

class PuppetMaster : public Component {
public:
    static void Describe(Schema<PuppetMaster>& s);

    float mappingWeight = 1;  // 0: bones show the animation; 1: bones show the bodies
    float pinWeight = 1;      // 0..1: how hard bodies are pulled onto their targets' positions
    float muscleWeight = 1;   // 0..1: how hard bodies are turned to their targets' rotations
    std::vector<PuppetMuscle> muscles;
    int pelvisIndex = 0;  // which muscle is the pelvis
    int neckIndex = -1;   // which muscle is the neck (-1: none)

    PuppetState state() const { return state_; }
    void SetState(PuppetState s);
    PuppetMode mode() const { return mode_; }
    void SetMode(PuppetMode m);

    Rigidbody* pelvisBody() const;
    Rigidbody* neckBody() const;
    Rigidbody* muscleBody(int index) const;

    // Set by the balance behaviour: factors on pinWeight and muscleWeight.
    float balancePin = 1;
    float balanceMuscle = 1;

    // A muscle body hit something (impulse and contacts in the collision).
    Event<const MuscleCollision&> onMuscleCollision;
    void ReportCollision(int muscleIndex, const Collision& c);  // called by the relays

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        bool valid = false;
    };
    struct LocalPose {
        Vector3 position;
        Quaternion rotation;
    };
    void ApplyMode();
    void SetMuscleObjectsActive(bool active);
    void SetBodiesKinematic(bool kinematic);
    void CaptureTargets();
    void Drive(float dt);

    PuppetState state_ = PuppetState::Alive;
    PuppetMode mode_ = PuppetMode::Active;
    std::vector<Pose> targets_;             // last animated pose per muscle
    std::vector<Pose> written_;             // what the mapping wrote per bone last frame
    std::vector<Pose> mapped_;              // LateUpdate's poses, kept for their storage
    std::vector<LocalPose> animatedLocal_;  // each bone's local pose when its target was last taken
    bool applied_ = false;                  // ApplyMode ran since waking
};

// Added to each muscle's object; hands its collisions to the master.
class PuppetMuscleRelay final : public Component {
public:
    Ref<PuppetMaster> master;
    int index = -1;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
};

class TypeRegistry;
void RegisterPuppetComponents(TypeRegistry& registry);

}  // namespace engine
