// The dog boss: a giant dog whose two arms are bears that shoot out at the deer and back, each
// with a police car on it. Breaking an arm's car makes that arm punch long and pops up its
// floor switch; pressing the switch tears the arm off as a ragdoll bear; with both arms gone
// the head gives way to the bare dog (BossDogOnly). The dog's graph chooses the attacks
// (BossDogTransition) and fires the attack steps below by name; the distance to the deer
// switches between the near idle (bar and boss music) and the far idle (no bar, level E music).
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Animator;
class ImpulseSource;
class ParticleSystem;
class StateGraph;
}  // namespace engine
class DogSounds;
class EnemyController;
class Fighter;
class Switch;

class BossDog : public UpdateFromEx {
public:
    static void Describe(engine::Schema<BossDog>& s);
    using ArmSTATE = BossDogArmState;

    engine::Ref<engine::Transform> BearSpine_L, BearSpine_R;  // the arm ends that fly at the deer
    engine::Ref<engine::Transform> Origin_L, Origin_R;        // their rest poses
    engine::Ref<engine::Transform> Shoulder_R, Shoulder_L;
    engine::Ref<engine::SceneObject> DogShoulder_R, DogShoulder_L;  // arm models, hidden when torn off
    engine::Ref<engine::SceneObject> BearRagdoll_R, BearRagdoll_L;  // shown when torn off
    engine::Ref<engine::SceneObject> DogHead;                       // hidden with both arms gone
    float punchDuration = 0.5f;
    float backDuration = 0.5f;
    engine::Ease punchEase = engine::Ease::OutQuad;
    engine::Vector3 lookAtBuffer;              // degrees, in the punching arm's own axes
    engine::Ref<engine::SceneObject> wayCube;  // a walkway laid along a stretched arm
    engine::Vector3 RotateCarAngles;           // how a broken police car turns
    float RotatedDuration = 1;
    EffectType DestroyedEfectType = EffectType::Explosion_L;
    engine::Ref<engine::SceneObject> dogOnly;  // the bare dog
    engine::Ref<engine::ParticleSystem> bothArmEffect, footEffect;
    engine::Ref<engine::ImpulseSource> impulseSource_Big, impulseSource_Small;
    engine::Ref<Switch> switch_R, switch_L;
    engine::Ref<engine::SceneObject> arrowParticle;  // shown while a punch is under way
    engine::Ref<engine::Transform> parent;           // taken at start
    float distance_Far = 60, distance_Near = 40;
    bool isIdleFar = false;
    engine::Tween BearSpineTweener;
    ArmSTATE ArmSTATE_R = ArmSTATE::Normal, ArmSTATE_L = ArmSTATE::Normal;

    bool BothArmBroken() const {
        return ArmSTATE_R == ArmSTATE::ArmBroken && ArmSTATE_L == ArmSTATE::ArmBroken;
    }

    void SetState(const std::string& name);
    void HitBoxDestroyed(BossDogHitType type);
    void ReturnArms();
    void MakeCollider(bool isRight);
    void SpineLong_Start(bool isRight);
    void SpineLong_Finish(bool isRight);
    void SpineLong_Finish_Only(bool isRight);
    void OnSwitchPressed(bool isRight);
    // Animation events.
    void SpineLong_Start_R() { SpineLong_Start(true); }
    void SpineLong_Start_L() { SpineLong_Start(false); }
    void SpineLong_Finish_R() { SpineLong_Finish(true); }
    void SpineLong_Finish_L() { SpineLong_Finish(false); }
    void BothArmPunch_Start();
    void BothArmPunch_Finish();
    void FootAttack();
    void ImpulseSmall();
    void ImpulseBig();
    void PunchHit() { ImpulseBig(); }
    void ArrowActivate();

    EnemyController* Controller() const { return enemyController_.Get(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateMe() override;

private:
    void DistanceCheck();
    void ShowArmEnds(bool show);
    void EndHitWindow();

    engine::Ref<Fighter> fighter_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<EnemyController> enemyController_;
    engine::Ref<engine::StateGraph> stateGraph_;
    engine::Ref<DogSounds> dogSounds_;
};

// The dog's attack choice as its state begins: the long punch of an arm whose car is broken
// (right first); otherwise a single punch of a whole arm, the both-arm punch or the stamp.
class BossDogTransition : public engine::GraphBehaviour {
public:
    static void Describe(engine::Schema<BossDogTransition>& s);
    engine::StateLink _FootAttackState, _PunchState_Both, _PunchState_L, _PunchState_R, _PunchState_L_Long,
        _PunchState_R_Long;
    void OnStateBegin() override;
};

void RegisterBossDogComponents();
