/*
 * Carries an enemy from a hit through damage, death or a tumble, and back onto its feet. The
 * GetDamage with an interval filters hits and passes the accepted ones to the plain GetDamage,
 * which lowers HP and calls Die when it runs out. Tumble makes the body limp through BeRagdoll,
 * and its timers then call BlowOff for the push and GetUp for the recovery. HP is the shared test:
 * getting up and changing mode are refused once it is 0. Start copies the enemy's table row, which
 * the damage, voice and ragdoll code reads.
 */
#include "population/EnemyController.h"

#include <cmath>

#include "audio/BGMManager.h"
#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Schema.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/time/Timer.h"
#include "flow/EraManager.h"
#include "flow/SteamAchievements.h"
#include "flow/ThrillManager.h"
#include "framework/DataAssetManager.h"
#include "player/DInputManager.h"
#include "player/VorrelManager.h"
#include "population/BossHPManager.h"
#include "population/EnemyAgentController.h"
#include "population/EnemyManager.h"
#include "ui/HealthBarManager.h"
#include "world/CarPath.h"

using engine::Vector3;

void EnemyController::Describe(engine::Schema<EnemyController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("_IsPushing", &EnemyController::_IsPushing);
    s.Field("isInvincible", &EnemyController::isInvincible);
    s.Field("HP", &EnemyController::HP);
    s.Field("Durability", &EnemyController::Durability);
    s.Field("enemyType", &EnemyController::enemyType);
    s.Field("isTumbleEnabled", &EnemyController::isTumbleEnabled);
    s.Field("isBoss", &EnemyController::isBoss);
    s.Field("puppet", &EnemyController::puppet);
    s.Field("destroyObject", &EnemyController::destroyObject);
    s.Field("animator", &EnemyController::animator);
    s.Field("HPBarAndRagdollPosition", &EnemyController::HPBarAndRagdollPosition);
    s.Field("stateGraph", &EnemyController::stateGraph);
    s.Field("Grabbed", &EnemyController::Grabbed);
    s.Field("waitToRevive", &EnemyController::waitToRevive);
    s.Field("waitToBlowOff", &EnemyController::waitToBlowOff);
}

void EnemyController::Awake() {
    UpdateOrder(4);
}

void EnemyController::Start() {
    if (!destroyObject) destroyObject = owner();
    const EnemyDataScriptable* data = DataAssetManager::EnemyData();
    // The enum value is the row number. A type beyond the table keeps the default data and the
    // Durability set in the scene.
    const size_t row = static_cast<size_t>(enemyType);
    if (data && row < data->EnemyList.size()) {
        enemy = data->EnemyList[row];
        Durability = enemy.Durability;
    }
    // The puppet sleeps until BeRagdoll enables it, so a standing enemy is moved by its animation
    // and agent alone.
    if (puppet) {
        puppet->SetMode(engine::PuppetMode::Kinematic);
        puppet->SetEnabled(false);
    }
    if (!HPBarAndRagdollPosition) HPBarAndRagdollPosition = transform();
}

void EnemyController::ShowBar(int hp, float damage) {
    engine::Transform* anchor = HPBarAndRagdollPosition ? HPBarAndRagdollPosition.Get() : transform();
    HealthBarManager::DisplayHealthBar(anchor->owner(), hp, damage, true);
}

// ---------------------------------------------------------------- damage

void EnemyController::GetDamage(float damage, float damageInterval, bool activateRagdoll) {
    bool landed = true;
    // An interval of 0 or less accepts every hit. With 0.5, a hit at 2.0 s lands, one at 2.3 s is
    // dropped and one at 2.5 s lands; dropped hits do not restart the interval.
    if (damageInterval <= 0) {
        GetDamage(damage);
    } else if (engine::Time::time() - lastDamagedTime >= damageInterval) {
        lastDamagedTime = static_cast<float>(engine::Time::time());
        GetDamage(damage);
    } else {
        landed = false;
    }
    // A hit the interval drops still knocks a standing enemy over, but not one already lying:
    // a car's collider reports every physics step of contact, and each blow-off adds its speed.
    const bool lying = puppet && puppet->state() == engine::PuppetState::Dead;
    // The damage has been dealt by now, so a killing hit also throws the body. GetUp later finds
    // HP at 0 and leaves it down.
    if (activateRagdoll && (landed || !lying)) Tumble();
    if (enemy.IsPolice)
        if (VorrelManager* hub = VorrelManager::Instance(); hub && hub->DEnemyCheckerScript)
            hub->DEnemyCheckerScript->EnemyIn();
}

void EnemyController::GetDamage(float damage) {
    const bool space = EraManager::CurrentEra() == EraType::Space;
    // Outside the Space era two exact amounts are swapped for others: 200 becomes 70 and 40
    // becomes 150. Other amounts pass unchanged.
    if (enemyType == EnemyType::Deer_Future && !space) {
        if (damage == 200)
            damage = 70;
        else if (damage == 40)
            damage = 150;
    }
    // An invincible enemy still shows its bar, but has no hit reaction and loses nothing.
    if (isInvincible) {
        ShowBar(static_cast<int>(HP), 0);
        return;
    }
    Attacked();
    if (stateGraph && stateGraph->HasState("Attacked")) stateGraph->MoveTo("Attacked");
    // The test comes after the reaction, so a dead body still goes to "Attacked" when hit but does
    // not lose HP or cry out again.
    if (HP <= 0) return;
    // This keeps the division below from a zero or negative divisor; such an enemy dies at the
    // first hit.
    if (Durability <= 0) {
        Die(true);
        return;
    }
    // Durability divides the damage: 40 against a Durability of 2 takes 20 HP.
    HP -= damage / Durability;
    if (HP <= 0) {
        Die(true);
    } else {
        if (animator) animator->SetTrigger("Hit");
        Voice_Damaged();
        if (!isBoss && (enemyType != EnemyType::Deer_Future || space)) ShowBar(static_cast<int>(HP), damage);
    }
    // After a killing hit HP is exactly 0 and this hides the boss bar. A Deer_Future boss depends
    // on it, since Die returns early for that type.
    if (isBoss) BossHPManager::DisplayHealthBar(static_cast<int>(HP), enemyType);
    FinishPushing();
}

void EnemyController::Voice_Damaged() {
    if (enemy.Voices_Damaged.empty()) return;
    const int i = engine::Random::Range(0, static_cast<int>(enemy.Voices_Damaged.size()));
    SoundManager::PlaySound_PitchRandom(engine::AudioClip::Load(enemy.Voices_Damaged[i]), 5);
}

void EnemyController::Voice_Dead() {
    if (enemy.Voices_Dead.empty()) return;
    const int i = engine::Random::Range(0, static_cast<int>(enemy.Voices_Dead.size()));
    SoundManager::PlaySound_PitchRandom(engine::AudioClip::Load(enemy.Voices_Dead[i]), 10);
}

// ---------------------------------------------------------------- death

void EnemyController::Die(bool thrillUp) {
    // Guards the thrill, the achievements and the wave count, which must be credited once per
    // enemy.
    if (dead_) return;
    dead_ = true;
    DInputManager::VibrateMobile(DInputManager::HapticType::LightImpact);
    // Die can be called with HP left, and the later checks recognise a dead enemy by HP alone.
    HP = 0;
    if (enemyType == EnemyType::Deer_Future) {
        if (stateGraph && stateGraph->HasState("Die")) stateGraph->MoveTo("Die");
        return;  // its graph carries out the rest
    }
    engine::Transform* anchor = HPBarAndRagdollPosition ? HPBarAndRagdollPosition.Get() : transform();
    HealthBarManager::DisplayHealthBar(anchor->owner(), 0, -1, true);
    // The bar may hang on a separate anchor object, so the enemy's own object is told 0 as well.
    if (anchor->owner() != owner()) HealthBarManager::DisplayHealthBar(owner(), 0, -1, true);
    if (EnemyManager* waves = EnemyManager::Instance()) waves->DiePoliceCheck(enemyType);
    // A Durability of 2 earns 2.3 thrill; a boss earns none.
    if (ThrillManager* thrill = ThrillManager::Instance(); thrillUp && !isBoss && thrill)
        thrill->AddThrill(Durability + 0.3f);
    if (isBoss) {
        BossHPManager::HideHealthBar();
        BGMManager::PlayBGM_KOALA_DIED();
    }
    Voice_Dead();
    DieAchievementsCheck();
    // With a puppet the enemy itself becomes the body and stays in the scene. Without one, a
    // ragdoll template takes its place and the enemy is destroyed.
    if (puppet) {
        BeRagdoll();
        // The body stays where it fell: its graph still runs (a shot moves it to "Attacked" and
        // from there back to the chase), and a live agent would drag the limp rig along.
        if (engine::GraphAgent* graphAgent = NavAgent())
            if (engine::NavMeshAgent* agent = graphAgent->agent()) agent->SetEnabled(false);
    } else {
        SpawnRagdoll();
    }
    CarCheck();
}

void EnemyController::DieAchievementsCheck() {
    switch (enemyType) {
        case EnemyType::Koala_Big:
        case EnemyType::Koala_Big_Future:
        case EnemyType::Koala_Big_Future_Mini:
            SteamAchievements::Unlock(ACHVType::Like_a_Truck);
            break;
        case EnemyType::BigSaru:
            SteamAchievements::Unlock(ACHVType::Big_Time_Monkey);
            break;
        case EnemyType::Sheep:
            SteamAchievements::CountSheep();
            break;
        default:
            break;
    }
}

void EnemyController::SpawnRagdoll() {
    // With no ragdoll named, or none loaded, the method returns before DestroyThis and the enemy
    // object stays.
    if (enemy.DeadRagdoll.empty()) return;
    const engine::Template* t = engine::Resources::LoadTemplate(enemy.DeadRagdoll);
    if (!t) {
        engine::Log::Print(enemy.DeadRagdoll + "ない", this);
        return;
    }
    engine::Transform* anchor = HPBarAndRagdollPosition ? HPBarAndRagdollPosition.Get() : transform();
    engine::SceneObject* body = engine::Instantiate(*t);
    body->transform()->SetPositionAndRotation(anchor->position(), anchor->rotation());
    if (EnemyManager* waves = EnemyManager::Instance()) waves->EnemyDied(*body->transform());
    DestroyThis();
}

// destroyObject can be another object than the owner, so that the whole enemy goes and not just
// the part holding this component. The owner stands in if it is empty.
void EnemyController::DestroyThis() {
    engine::SceneObject* o = destroyObject ? destroyObject.Get() : owner();
    o->SetActive(false);
    engine::Destroy(o);
}

// A path-driven enemy has its CarPath on the same object; unless stopped, it would go on along the
// path after death.
void EnemyController::CarCheck() {
    if (CarPath* path = GetComponent<CarPath>()) path->Stop();
}

// ---------------------------------------------------------------- ragdoll, tumble, get-up

engine::Transform* EnemyController::PuppetRoot() const {
    if (!puppet) return nullptr;
    engine::Rigidbody* root = puppet->pelvisBody();
    return root ? root->transform() : nullptr;
}

// PuppetState::Dead means limp here, not killed: living enemies pass through it when they tumble
// or are grabbed. Pushing ends too, so that the limp body does not stay attached to its parent.
void EnemyController::BeRagdoll() {
    if (!puppet) return;
    engine::Log::Print("BeRagdoll!!", this);
    puppet->SetEnabled(true);
    puppet->SetState(engine::PuppetState::Dead);
    FinishPushing();
}

// Pushes away from VorrelManager::DPosition(). An active puppet is measured at its pelvis, because
// the limp body can lie away from this object.
void EnemyController::Tumble() {
    Vector3 origin = transform()->position();
    if (puppet && puppet->owner()->activeInHierarchy())
        if (engine::Transform* root = PuppetRoot()) origin = root->position();
    Tumble(origin - VorrelManager::DPosition());
}

// The body goes limp first and the push follows after waitToBlowOff, in the direction fixed at the
// time of the call. A waitToRevive of 0 or less means it never gets up from this tumble.
void EnemyController::Tumble(Vector3 dir) {
    if (!isTumbleEnabled) return;
    BeRagdoll();
    // The timers outlive nothing they act on: each checks that the enemy is still there.
    engine::Ref<EnemyController> self(this);
    engine::Timer::After(waitToBlowOff, [self, dir] {
        if (self) self->BlowOff(dir);
    });
    if (waitToRevive > 0)
        engine::Timer::After(waitToRevive, [self] {
            if (self) self->GetUp();
        });
}

void EnemyController::BlowOff(Vector3 dir) {
    engine::Transform* body = PuppetRoot();
    if (!body) body = transform();
    engine::Rigidbody* rig = body->owner()->GetComponent<engine::Rigidbody>();
    const ConstantScriptable* constant = DataAssetManager::Constant();
    if (!rig || !constant) return;
    // A zero direction stays zero, so the push is straight up.
    const float len = dir.Magnitude();
    dir = len > 1e-6f ? dir / len : Vector3::Zero();
    // The height of dir is replaced, so the push always leads upward. A dir of (3, 0, 4) becomes
    // (0.6, 0, 0.8), then (0.6, 1, 0.8), and at unit length about (0.42, 0.71, 0.57), which is 45
    // degrees.
    dir.y = 1;
    dir = dir.Normalized();
    const float force = constant->FORCE_MEDIUM;
    rig->AddForce(dir * force, engine::ForceMode::VelocityChange);
    rig->AddTorque(Vector3{1, 1, 1} * force, engine::ForceMode::VelocityChange);
}

void EnemyController::GetUp() {
    // A grabbed enemy is left alone; GrabbedFinish calls Tumble, which can set a new get-up timer.
    if (Grabbed || !owner()->activeInHierarchy()) return;
    if (HP > 0)
        StartRoutine(GetUpRoutine());
    else
        engine::Log::Print("もう死んでいる", this);
}

engine::Routine EnemyController::GetUpRoutine() {
    if (!puppet) co_return;
    engine::GraphAgent* graphAgent = NavAgent();
    engine::NavMeshAgent* agent = graphAgent ? graphAgent->agent() : nullptr;
    engine::Transform* root = PuppetRoot();
    // Without an agent or pelvis there is no place to look up, so the enemy gets up where it is
    // and the puppet stays in Active mode.
    if (!agent || !root) {
        engine::Log::Print("NavMeshAgentない", this);
        puppet->SetMode(engine::PuppetMode::Active);
        puppet->SetState(engine::PuppetState::Alive);
        co_return;
    }
    engine::Log::Print("Nav Stop", this);
    agent->Stop();
    // The agent must not move the object while the routine waits, possibly over many frames, for
    // walkable ground within 10 units of the pelvis.
    agent->updatePosition = false;
    engine::NavMeshHit hit;
    while (!engine::NavMesh::SamplePosition(root->position(), hit, 10)) co_await engine::NextFrame{};
    // It may have been killed while it lay there: a dead body stays down.
    if (HP <= 0) co_return;
    engine::Log::Print("Nav Resume", this);
    // The agent is moved to the body before it controls the position again; otherwise it would
    // pull the enemy back to where it was knocked over.
    agent->Warp(hit.position);
    agent->Resume();
    agent->updatePosition = true;
    puppet->SetMode(engine::PuppetMode::Active);
    puppet->SetState(engine::PuppetState::Alive);
    engine::Ref<EnemyController> self(this);
    // The puppet stays Active for waitToBlowOff while it rises, then returns to Kinematic. One
    // killed in the meantime is skipped, so its body stays limp.
    engine::Timer::After(waitToBlowOff, [self] {
        if (self && self->HP > 0 && self->puppet) self->puppet->SetMode(engine::PuppetMode::Kinematic);
    });
}

// ---------------------------------------------------------------- grabbing, pushing, modes

void EnemyController::GrabbedStart() {
    // Also stops a get-up timer still running from an earlier tumble, as GetUp gives up while this
    // is set.
    Grabbed = true;
    Voice_Damaged();
    BeRagdoll();
}

void EnemyController::GrabbedFinish() {
    Grabbed = false;
    Voice_Damaged();
    Tumble();
}

void EnemyController::SetIsPushing(bool pushing) {
    if (animator) animator->SetBool("Push", pushing);
    _IsPushing = pushing;
}

void EnemyController::FinishPushing() {
    // Without this test, any ragdoll or mode change would detach an enemy from a parent that has
    // nothing to do with pushing.
    if (!_IsPushing) return;
    transform()->SetParent(nullptr);
    SetIsPushing(false);
}

void EnemyController::ModeChange(AgentMode agentMode) {
    FinishPushing();
    ::EnemyAgentController* agent = EnemyAgentController();
    if (HP <= 0 || !agent) return;
    // The mode is stored before the graph moves, so "AgentTransition" starts with the new one.
    agent->SetAgentMode(agentMode);
    if (stateGraph && stateGraph->HasState("AgentTransition")) stateGraph->MoveTo("AgentTransition");
}

engine::GraphAgent* EnemyController::NavAgent() {
    // The agent sits on the state graph's object, not on this one. It is kept once found; a failed
    // search is repeated on the next call.
    if (!navAgent_ && stateGraph) navAgent_ = stateGraph->owner()->GetComponent<engine::GraphAgent>();
    return navAgent_.Get();
}

::EnemyAgentController* EnemyController::EnemyAgentController() {
    // The cast gives null for a plain GraphAgent, and ModeChange then does nothing more. The
    // leading :: is needed because this method hides the class of the same name.
    if (!agentController_) agentController_ = dynamic_cast<::EnemyAgentController*>(NavAgent());
    return agentController_.Get();
}
