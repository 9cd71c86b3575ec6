// The root of a city resident on its active-ragdoll body: its kind, head, life and speeds.
// Hard knocks of the body hurt it (impulse / 1000, from the hit effects' minimum impulse up),
// fire hurts it, bait heals it; at zero life the body goes limp for good and shows the Dead
// icon five times, ten seconds apart. Init runs once, lazily: at start or at the first use of a
// property, so callers may use a resident before it starts. Init also marks one collider of
// the body, chosen at random, as burnable.
#pragma once

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Animator;
class NavMeshAgent;
class PuppetBalance;
class PuppetMaster;
class Transform;
struct MuscleCollision;
}  // namespace engine

class CarPath;

class NPCRoot : public UpdateFromEx {
public:
    static void Describe(engine::Schema<NPCRoot>& s);

    NPCType npcType = NPCType::Rabbit;
    engine::Ref<engine::Transform> head;
    engine::Ref<engine::PuppetBalance> puppet;
    engine::Ref<engine::PuppetMaster> puppetRig;
    engine::Ref<engine::Animator> animator;
    engine::Ref<CarPath> carPath;  // kept, not used
    engine::Ref<engine::NavMeshAgent> agent;
    float life = 100;
    float maxLife = 100;  // the life it had when Init ran
    float walkSpeed = 5;
    float runSpeed = 10;    // a chasing feeding brain's agent speed
    float turnSpeed = 100;  // and its angular speed
    bool initailized = false;

    engine::PuppetMaster* Puppet();
    engine::PuppetBalance* PuppetBalance();
    engine::Animator* Animator();
    engine::NavMeshAgent* Agent();

    void Init();
    // Takes damage; a negative value heals, never above maxLife. A dead resident ignores both.
    void Damage(float damage);
    void OnCollisionImpulse(const engine::MuscleCollision& m, float impulse);
    bool IsDead() const { return life <= 0; }

    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Die();
    int impulseToken_ = -1;
};
