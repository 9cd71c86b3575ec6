// The controller on the root of every enemy the deer can hurt: hit points and durability,
// damage from its hit boxes (the `Attacked` event and the graph's "Attacked" state), tumbling
// as a ragdoll with a blow-off and a later get-up, and its death: police count, thrill, boss
// bar, voices, achievements and what is left of the body.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/DataAssets.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Animator;
class GraphAgent;
class PuppetMaster;
class SceneObject;
class StateGraph;
class Transform;
}  // namespace engine

class EnemyAgentController;

class EnemyController : public UpdateFromEx {
public:
    static void Describe(engine::Schema<EnemyController>& s);

    bool isInvincible = false;  // damage only shows the health bar
    float HP = 100;             // at 0 or below the enemy is dead
    float Durability = 1;       // replaced by the row's at start; damage is divided by it
    EnemyType enemyType = EnemyType::Other;
    bool isTumbleEnabled = true;
    bool isBoss = false;                       // the boss bar instead of the floating one, and no thrill
    Enemy enemy;                               // the kind's row, taken at start
    engine::Ref<engine::PuppetMaster> puppet;  // may be empty
    engine::Ref<engine::SceneObject> destroyObject;          // default: this object
    engine::Ref<engine::Animator> animator;                  // may be empty
    engine::Ref<engine::Transform> HPBarAndRagdollPosition;  // default: this transform
    engine::Ref<engine::StateGraph> stateGraph;              // may be empty
    engine::Event<> Attacked;                                // every damage not blocked by invincibility
    bool Grabbed = false;                                    // the human form holds it
    float lastDamagedTime = 0;    // game time the interval gate last let a hit through
    float waitToRevive = 0;       // tumble to get-up; 0: never gets up by itself
    float waitToBlowOff = 0.01f;  // limp to blow-off, and get-up to kinematic again

    bool IsPushing() const { return _IsPushing; }
    void SetIsPushing(bool pushing);
    void FinishPushing();

    // The hit boxes' entry: the interval gate, the hit, the tumble and the police signal.
    void GetDamage(float damage, float damageInterval, bool activateRagdoll);
    virtual void GetDamage(float damage);
    // Death; later calls do nothing (it can be reached twice, e.g. leaving an enemy vehicle).
    virtual void Die(bool thrillUp);
    bool IsDead() const { return dead_; }

    void Tumble();
    void Tumble(engine::Vector3 dir);
    void BeRagdoll();
    void GetUp();
    void BlowOff(engine::Vector3 dir);
    void GrabbedStart();
    void GrabbedFinish();
    void ModeChange(AgentMode agentMode);

    engine::GraphAgent* NavAgent();
    ::EnemyAgentController* EnemyAgentController();

    void DestroyThis();
    void SpawnRagdoll();
    void CarCheck();
    void DieAchievementsCheck();
    void Voice_Damaged();
    void Voice_Dead();

    void Awake() override;
    void Start() override;

private:
    engine::Routine GetUpRoutine();
    engine::Transform* PuppetRoot() const;  // the ragdoll's root body, when there is one
    void ShowBar(int hp, float damage);

    bool _IsPushing = false;
    bool dead_ = false;
    engine::Ref<engine::GraphAgent> navAgent_;
    engine::Ref<::EnemyAgentController> agentController_;
};
