// The enemy controller: the hit (future-deer remap, durability, invincibility), the interval
// gate, the tumble with its blow-off and get-up on the navigation mesh, death and what it
// leaves, and the damage chain through a hit box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "flow/EraManager.h"
#include "population/EnemyAgentController.h"
#include "population/EnemyBlowOff.h"
#include "population/EnemyController.h"
#include "population/EnemyHitBox.h"
#include "population/EnemyHitCollider.h"

namespace {

using engine::PuppetMode;
using engine::PuppetState;
using engine::SceneObject;
using engine::Vector3;

// A floor with its navigation mesh and one enemy: a hit box on its animated body, a one-body
// puppet, a state graph with the states code moves to, and a navigation agent.
const char* kScene = R"({"objects": [
    { "name": "DataAssetManager", "components": [ { "type": "DataAssetManager", "fields": {
        "deerAttackData": "data/DeerAttackData", "enemyData": "data/EnemyData", "constant": "data/Constant" } } ] },
    { "name": "EraManager", "components": [ { "type": "EraManager" } ] },
    { "name": "Floor", "layer": "Ground", "transform": { "position": [0, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [60, 1, 60] } } ] },
    { "name": "Surface", "components": [ { "type": "NavMeshSurface", "fields": { "size": [60, 20, 60] } } ] },
    { "name": "Cop", "transform": { "position": [0, 0, 5] },
      "components": [
        { "type": "EnemyController", "fields": { "puppet": "Puppet", "stateGraph": ".", "animator": "",
          "waitToRevive": 1, "waitToBlowOff": 0.1 } },
        { "type": "StateGraph", "fields": { "states": ["Idle", "Attacked", "AgentTransition"] } },
        { "type": "EnemyAgentController" },
        { "type": "NavMeshAgent" } ],
      "children": [
        { "name": "Model", "layer": "EnemyHitBox", "transform": { "position": [0, 1, 0] },
          "components": [ { "type": "BoxCollider", "fields": { "size": [0.5, 1.6, 0.3] } },
                          { "type": "EnemyHitBox", "fields": { "Durability": 2 } } ] },
        { "name": "Puppet",
          "components": [ { "type": "PuppetMaster", "fields": { "muscles": [ { "target": "../Model", "body": "Pelvis" } ] } } ],
          "children": [ { "name": "Pelvis", "layer": "Enemy", "transform": { "position": [0, 1, 0] },
            "components": [ { "type": "Rigidbody", "fields": { "mass": 60 } },
                           { "type": "CapsuleCollider", "fields": { "radius": 0.3, "height": 1.6 } } ] } ] } ] }
]})";

// Shared scene for the controller tests. Each test gets a new fixture object, so SetUp builds the
// floor, mesh and enemy again and a test may damage, kill or destroy the enemy without affecting
// the next one.
class Enemies : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use these pointers
    // without checking them again.
    void SetUp() override {
        ASSERT_TRUE(t_.Start(kScene));
        t_.Step(60);  // a second in: the interval gate measures from the start
        SceneObject* cop = SceneObject::Find("Cop");
        ASSERT_NE(cop, nullptr);
        enemy_ = cop->GetComponent<EnemyController>();
        graph_ = cop->GetComponent<engine::StateGraph>();
        hitBox_ = SceneObject::Find("Model")->GetComponent<EnemyHitBox>();
        ASSERT_TRUE(enemy_ && graph_ && hitBox_ && Puppet());
        pelvis_ = Puppet()->muscles[0].body->owner();  // inactive while the puppet is off
        // The get-up tests need an agent that already stands on the mesh, so a scene whose mesh
        // did not build fails here and not in the middle of a tumble.
        ASSERT_TRUE(enemy_->NavAgent() && enemy_->NavAgent()->agent()->isOnNavMesh());
    }
    // Reads the enemy's field at each call, so a test that clears the puppet must not go through
    // this helper afterwards.
    engine::PuppetMaster* Puppet() { return enemy_->puppet.Get(); }
    // Steps until `seconds` of game time have passed.
    void Wait(float seconds) { t_.Step(static_cast<int>(seconds * 60 + 0.5f)); }

    TestHost t_;
    // These point into the host's scene and own nothing. Once a test destroys the enemy they must
    // not be followed.
    EnemyController* enemy_ = nullptr;
    engine::StateGraph* graph_ = nullptr;
    EnemyHitBox* hitBox_ = nullptr;
    SceneObject* pelvis_ = nullptr;
};

// The scene sets neither destroyObject nor HPBarAndRagdollPosition, so this checks that both fall
// back to the enemy's own object and transform.
TEST_F(Enemies, StartTakesTheRowAndHoldsThePuppetKinematicAndOff) {
    EXPECT_EQ(enemy_->enemy.enemyType, EnemyType::Other);
    EXPECT_EQ(enemy_->destroyObject.Get(), enemy_->owner());
    EXPECT_EQ(enemy_->HPBarAndRagdollPosition.Get(), enemy_->transform());
    EXPECT_EQ(Puppet()->mode(), PuppetMode::Kinematic);
    EXPECT_FALSE(Puppet()->enabled());
}

// Runs one enemy through a table of hits, writing back era, type, HP, durability and invincibility
// before each so that no row depends on the last. The remap comes before the division: 40 becomes
// 150, 150 / 2 = 75, and 100 - 75 leaves 25. Dividing first would give 20, which is not a remapped
// value.
TEST_F(Enemies, TheHitRemapsTheFutureDeerDividesByDurabilityAndRespectsInvincibility) {
    struct Case {
        EnemyType type;
        EraType era;
        bool invincible;
        float durability;
        float damage;
        float hpAfter;
        bool attacked;
    };
    const EnemyType F = EnemyType::Deer_Future, O = EnemyType::Other;
    // The durability 0 row stays last because it kills the enemy, and the loop refills HP but does
    // nothing else to bring it back. It also expects HP to stop at exactly 0, however large the
    // divided damage is.
    for (const Case& c : {
             Case{F, EraType::Normal, false, 1, 200, 30, true},  // 200 becomes 70
             Case{F, EraType::Normal, false, 2, 40, 25, true},   // 40 becomes 150, over 2
             Case{F, EraType::Normal, false, 1, 41, 59, true},   // others unchanged
             Case{F, EraType::Space, false, 4, 200, 50, true},   // no remap in space
             Case{F, EraType::Space, false, 1, 40, 60, true},
             Case{O, EraType::Normal, false, 1, 40, 60, true},  // only the future deer remaps
             Case{O, EraType::Normal, false, 2, 50, 75, true},
             Case{O, EraType::Normal, true, 1, 50, 100, false},  // invincible: nothing but the bar
             Case{O, EraType::Normal, false, 0, 1, 0, true},     // durability 0: the first hit kills
         }) {
        // The era is set through a static call, not on the enemy. The last row leaves it at
        // Normal.
        EraManager::SetCurrentEra(c.era);
        enemy_->enemyType = c.type;
        enemy_->HP = 100;
        enemy_->Durability = c.durability;
        enemy_->isInvincible = c.invincible;
        int attacked = 0;
        const int token = enemy_->Attacked.Subscribe([&] { ++attacked; });
        // Leaves the Attacked state that the previous row may have entered. Otherwise the
        // invincible row could not show that its hit moved nothing.
        graph_->MoveTo("Idle");
        enemy_->GetDamage(c.damage);
        EXPECT_FLOAT_EQ(enemy_->HP, c.hpAfter) << static_cast<int>(c.type) << " " << c.damage;
        EXPECT_EQ(attacked, c.attacked ? 1 : 0);
        EXPECT_EQ(graph_->currentState(), c.attacked ? "Attacked" : "Idle");
        // The handler holds a reference to this pass's counter, so it has to go before the counter
        // does. A handler left behind would write to a dead variable on the next hit.
        enemy_->Attacked.Unsubscribe(token);
    }
}

// The interval gates the damage but not the ragdoll. With no revive delay the enemy stays down, so
// the puppet's state can be read without racing a get-up.
TEST_F(Enemies, AHitInsideTheIntervalIsDroppedButStillTumbles) {
    enemy_->waitToRevive = 0;
    enemy_->GetDamage(10, 0.5f, false);
    t_.Step(12);  // 0.2 s
    enemy_->GetDamage(10, 0.5f, true);
    EXPECT_FLOAT_EQ(enemy_->HP, 90);
    EXPECT_TRUE(Puppet()->enabled());
    EXPECT_EQ(Puppet()->state(), PuppetState::Dead);
    // Now 0.6 s after the hit that landed but 0.4 s after the dropped one. The next hit, with its
    // 0.5 s interval, lands, which shows that a dropped hit does not restart the wait.
    Wait(0.4f);
    enemy_->GetDamage(10, 0.5f, false);
    EXPECT_FLOAT_EQ(enemy_->HP, 80);
    enemy_->GetDamage(10, 0, false);  // no interval: never gated
    EXPECT_FLOAT_EQ(enemy_->HP, 70);
}

// Follows one tumble along the scene's two delays: the push comes at 0.1 s and the get-up at 1 s.
// The checks at 0.2 s, 1.2 s and 1.4 s fall between those moments, so changing either delay in the
// scene means moving them too.
TEST_F(Enemies, ATumbleBlowsTheBodyOffThenItGetsUpWhereItLiesOnTheMesh) {
    enemy_->Tumble({1, 0, 0});
    EXPECT_EQ(Puppet()->state(), PuppetState::Dead);
    Wait(0.2f);  // the blow-off has come
    engine::Rigidbody* body = pelvis_->GetComponent<engine::Rigidbody>();
    EXPECT_GT(pelvis_->transform()->position().x, 0.05f);
    // The agent is not stopped by the fall itself. That log belongs to the get-up, which has not
    // begun yet.
    EXPECT_FALSE(t_.Logged("Nav Stop"));
    Wait(1.0f);  // a second after the tumble: up again, where the body lay
    EXPECT_TRUE(t_.Logged("Nav Stop"));
    EXPECT_TRUE(t_.Logged("Nav Resume"));
    EXPECT_EQ(Puppet()->state(), PuppetState::Alive);
    // The enemy's root started at x = 0 and the push moved only the puppet's body, so this shows
    // the root being brought to where the body came to rest.
    EXPECT_GT(enemy_->transform()->position().x, 0.5f);
    Wait(0.2f);
    // Checked a little later than Alive, because the puppet's return to Kinematic is a separate
    // step from coming alive. By then the agent drives the position again too.
    EXPECT_EQ(Puppet()->mode(), PuppetMode::Kinematic);
    EXPECT_TRUE(enemy_->NavAgent()->agent()->updatePosition);
    EXPECT_FALSE(enemy_->NavAgent()->agent()->isStopped());
    (void)body;
}

// A car's continuous collider reports every physics step of contact: a ragdolling hit that
// the interval drops while the body lies must not add another blow-off, or a few steps
// launch it skyward.
TEST_F(Enemies, GatedHitsDoNotBlowALyingEnemyOffAgain) {
    engine::Rigidbody* body = pelvis_->GetComponent<engine::Rigidbody>();
    auto speed = [&] { return body->velocity().Magnitude(); };
    // This hit lands and starts the 0.5 s interval. The 20 steps of the loop take about 0.33 s, so
    // every hit in it is gated, while the one delayed push still arrives within it.
    enemy_->GetDamage(1, 0.5f, true);
    for (int i = 0; i < 20; ++i) {
        t_.Step();
        enemy_->GetDamage(1, 0.5f, true);        // gated, but ragdolling
        EXPECT_LT(speed(), 20) << "step " << i;  // one FORCE_MEDIUM (15) push at most
    }
    // Past the interval the hit lands and knocks it again.
    Wait(0.3f);
    // About 0.63 s after the first hit, so past the interval but before the 1 s get-up: the body
    // is still lying when it is knocked again. The 0.15 s that follows covers the 0.1 s blow-off
    // delay.
    enemy_->GetDamage(1, 0.5f, true);
    Wait(0.15f);
    EXPECT_GT(speed(), 5);
}

// A zero direction has no length to normalise by, and dividing by it would put NaN into the body's
// velocity. The finite check catches that before the comparisons below.
TEST_F(Enemies, ABlowOffWithNoDirectionGoesStraightUp) {
    enemy_->BeRagdoll();
    enemy_->BlowOff(Vector3::Zero());
    t_.Step();
    const Vector3 v = pelvis_->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_NEAR(v.x, 0, 0.5f);
    EXPECT_NEAR(v.z, 0, 0.5f);
    EXPECT_GT(v.y, 10);  // FORCE_MEDIUM (15) up, less a step of gravity and contact
}

// Three reasons to stay down, tried on the same enemy. The killed row must come last, since a
// death is not undone between rows. Each row waits 1 s, twice the longest delay in the table.
TEST_F(Enemies, NoGetUpWithoutAReviveDelayWhileGrabbedOrOnceDead) {
    struct Case {
        const char* name;
        float waitToRevive;
        bool grabbed;
        bool killed;
    };
    for (const Case& c : {Case{"no delay", 0, false, false}, Case{"grabbed", 0.5f, true, false},
                          Case{"killed while down", 0.5f, false, true}}) {
        // Delay and grab are written in each row so that the grab does not carry over, and the log
        // is cleared so that each row judges its own messages.
        enemy_->waitToRevive = c.waitToRevive;
        enemy_->Grabbed = c.grabbed;
        t_.ClearLog();
        enemy_->Tumble();
        if (c.killed) enemy_->Die(false);
        Wait(1.0f);
        EXPECT_EQ(Puppet()->state(), PuppetState::Dead) << c.name;
        EXPECT_FALSE(t_.Logged("Nav Resume")) << c.name;
        EXPECT_EQ(t_.Logged("もう死んでいる"), c.killed) << c.name;
    }
}

// A get-up can be left waiting for the mesh, so death has to be checked again when the wait ends,
// not just when the timer fires.
TEST_F(Enemies, KilledWhileTheGetUpWaitsForTheMeshItStaysDown) {
    enemy_->waitToRevive = 0.3f;
    enemy_->Tumble();
    Wait(0.2f);
    // Far below the mesh: the get-up waits for a point within 10.
    engine::Rigidbody* body = pelvis_->GetComponent<engine::Rigidbody>();
    // Kinematic, so that gravity and contacts cannot move the body from where the test puts it.
    body->SetKinematic(true);
    pelvis_->transform()->SetPosition({0, -30, 5});
    Wait(0.3f);
    // Shows that the get-up has begun and is waiting. Without this the checks below would also
    // pass if the timer had never fired.
    ASSERT_TRUE(t_.Logged("Nav Stop"));
    enemy_->HP = 0;  // killed by something that does not go through Die
    // Back within reach of the mesh: the wait could now end, and HP at 0 is what keeps the enemy
    // down.
    pelvis_->transform()->SetPosition({0, 0.3f, 5});
    Wait(0.3f);
    EXPECT_FALSE(t_.Logged("Nav Resume"));
    EXPECT_EQ(Puppet()->state(), PuppetState::Dead);
}

// The tumble leaves its push (0.1 s) and get-up (1 s) pending when the enemy is destroyed. Waiting
// 1.5 s passes both, so a callback that still used the enemy would show up here.
TEST_F(Enemies, ATimerFiringAfterTheEnemyIsGoneDoesNothing) {
    enemy_->Tumble();
    engine::Destroy(enemy_->owner());
    Wait(1.5f);
    EXPECT_FALSE(t_.Logged("Nav Stop"));
    EXPECT_EQ(SceneObject::Find("Cop"), nullptr);
}

// The damage of 500 is far more than the HP, which stops at 0. The ragdoll message is counted
// because a death run twice would log it twice.
TEST_F(Enemies, DeathRunsOnceAndALimpPuppetStays) {
    int attacked = 0;
    enemy_->Attacked.Subscribe([&] { ++attacked; });
    enemy_->GetDamage(500);
    EXPECT_TRUE(enemy_->IsDead());
    EXPECT_EQ(enemy_->HP, 0);
    EXPECT_EQ(Puppet()->state(), PuppetState::Dead);
    EXPECT_EQ(t_.CountLogged("BeRagdoll!!"), 1);
    // Later damage still raises the event but changes nothing; a second death does nothing.
    enemy_->GetDamage(10);
    enemy_->Die(false);
    // One for the fatal hit and one for the hit on the dead enemy. The direct call to Die raises
    // no Attacked event.
    EXPECT_EQ(attacked, 2);
    EXPECT_EQ(enemy_->HP, 0);
    EXPECT_EQ(t_.CountLogged("BeRagdoll!!"), 1);
    t_.Step();
    EXPECT_NE(SceneObject::Find("Cop"), nullptr);
}

// With no puppet to go limp, death spawns the template and removes the enemy. Die is called twice
// before a step, so the second call must find the death already done or there would be two bodies.
TEST_F(Enemies, WithoutAPuppetTheDeadBodyTakesTheEnemysPlace) {
    enemy_->puppet = nullptr;
    enemy_->enemy.DeadRagdoll = "Prefabs/Enemies/Police Dead";
    // Away from the scene's starting place, so that a body found here must have taken the enemy's
    // current position.
    enemy_->transform()->SetPosition({3, 0, 4});
    enemy_->Die(true);
    enemy_->Die(true);
    t_.Step();
    EXPECT_EQ(SceneObject::Find("Cop"), nullptr);
    int bodies = 0;
    // Matches by the start of the name, which also accepts an instance whose name has something
    // added after the template's.
    for (SceneObject* root : engine::World::Current()->AllRoots())
        if (root->name().rfind("Police Dead", 0) == 0) {
            ++bodies;
            EXPECT_NEAR((root->transform()->position() - Vector3{3, 0, 4}).Magnitude(), 0, 0.01f);
        }
    EXPECT_EQ(bodies, 1);
}

// Removing the enemy depends on having a body to leave. With an empty template name the enemy
// stays in the scene, though it is dead.
TEST_F(Enemies, WithoutADeadBodyTemplateNothingIsSpawnedOrDestroyed) {
    enemy_->puppet = nullptr;
    enemy_->enemy.DeadRagdoll.clear();
    enemy_->Die(true);
    t_.Step();
    EXPECT_NE(SceneObject::Find("Cop"), nullptr);
}

// The two durabilities multiply: the box's 2 from the scene and the 3 set here turn 60 into 60 / 2
// / 3 = 10, leaving 90.
TEST_F(Enemies, AHitBoxDividesByItsOwnAndTheEnemysDurability) {
    enemy_->Durability = 3;
    EXPECT_TRUE(hitBox_->GetDamage(60, false));  // the area form: never gated
    EXPECT_FLOAT_EQ(enemy_->HP, 90);
    EXPECT_EQ(hitBox_->EnemyObject(), enemy_->owner());
    SceneObject* lone = SceneObject::Create("Lone Part");
    // This part has no enemy above it, so the hit reports false and logs the part's name instead
    // of reaching for a missing controller.
    EXPECT_FALSE(lone->AddComponent<EnemyHitBox>()->GetDamage(10, 0, false));
    EXPECT_TRUE(t_.Logged("エネミーエラー　: Lone Part"));
}

// A mode change touches both the agent and the state graph, so both are checked, first on a living
// enemy and then with HP at 0, where neither may move.
TEST_F(Enemies, AModeChangeSetsTheAgentsModeAndMovesTheGraph) {
    EnemyAgentController* agent = enemy_->EnemyAgentController();
    ASSERT_NE(agent, nullptr);
    enemy_->ModeChange(AgentMode::Follow);
    EXPECT_EQ(agent->GetAgentMode(), AgentMode::Follow);
    EXPECT_EQ(graph_->currentState(), "AgentTransition");
    // Puts the graph somewhere else first, so that a transition made for the dead enemy would be
    // visible.
    graph_->MoveTo("Idle");
    enemy_->HP = 0;
    enemy_->ModeChange(AgentMode::Escape);  // the dead keep their mode
    EXPECT_EQ(agent->GetAgentMode(), AgentMode::Follow);
    EXPECT_EQ(graph_->currentState(), "Idle");
    // An unknown state is refused and logged by name.
    EXPECT_FALSE(graph_->MoveTo("Nowhere"));
    EXPECT_TRUE(t_.Logged("Nowhereない"));
}

TEST_F(Enemies, ACarBlowsTheEnemyOffAtMostOncePerInvincibleTime) {
    SceneObject* sensor = SceneObject::Create("Car Sensor");
    // Parented before its components are added, because the hit box gets its controller from the
    // enemy above it and the blow-off takes it from the hit box.
    sensor->transform()->SetParent(enemy_->transform(), false);
    sensor->AddComponent<EnemyHitBox>();
    auto* blowOff = sensor->AddComponent<EnemyBlowOff>();
    t_.Step();  // started: it has taken its hit box's controller
    ASSERT_EQ(blowOff->enemyController.Get(), enemy_);
    // Keeps the enemy down throughout, so no get-up falls between the calls being counted.
    enemy_->waitToRevive = 0;
    blowOff->blowOff({0, 0, 0});
    t_.Step(30);
    blowOff->blowOff({0, 0, 0});  // half a second later: ignored
    EXPECT_EQ(t_.CountLogged("BeRagdoll!!"), 1);
    t_.Step(31);
    // 61 steps after the first call, just over a second, so this one counts. The ignored call in
    // between did not push the time back far enough to block it.
    blowOff->blowOff({0, 0, 0});
    EXPECT_EQ(t_.CountLogged("BeRagdoll!!"), 2);
}

// Calls the trigger handler directly, so the result does not depend on physics contacts. The floor
// is no enemy, yet it is recorded all the same: the list holds what was tried, not what was hurt.
TEST_F(Enemies, AnAttackColliderTriesEachObjectOncePerWindow) {
    SceneObject* fist = SceneObject::Create("Fist");
    fist->AddComponent<engine::CapsuleCollider>();
    auto* attack = fist->AddComponent<EnemyHitCollider>();
    attack->attackIndex = 0;
    t_.Step();
    engine::Collider* wall = SceneObject::Find("Floor")->GetComponent<engine::Collider>();
    attack->OnTriggerEnter(*wall);
    attack->OnTriggerEnter(*wall);
    EXPECT_EQ(attack->AttackedObjects.size(), 1u);
    // Opening and closing both clear the list and switch the capsule, so nothing recorded in one
    // window can block a hit in the next.
    attack->Enable();  // a new window forgets what the last one hit
    EXPECT_TRUE(attack->AttackedObjects.empty());
    EXPECT_TRUE(attack->Capsule()->enabled());
    attack->OnTriggerEnter(*wall);
    attack->Disable();
    EXPECT_TRUE(attack->AttackedObjects.empty());
    EXPECT_FALSE(attack->Capsule()->enabled());
}

// Each hit advances the material and flips between two faces, and the two are independent: an
// empty material list must not stop the flip or cause an index into nothing.
TEST(HitMaterialChanger, StepsRoundItsListAndAnEmptyListChangesNothing) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    SceneObject* root = SceneObject::Create("Enemy");
    root->AddComponent<EnemyController>();
    SceneObject* part = SceneObject::Create("Face Part");
    part->transform()->SetParent(root->transform());
    auto* renderer = part->AddComponent<engine::MeshRenderer>();
    auto* changer = part->AddComponent<HitMaterialChangerWithFace>();
    changer->skinnedMeshRenderer = renderer;
    SceneObject* faces[2] = {SceneObject::Create("Face A"), SceneObject::Create("Face B")};
    changer->Faces = {faces[0], faces[1]};
    changer->GetDamage(1, 0, false);  // empty list: no material, the face still flips
    EXPECT_EQ(renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(changer->currentIndex, 0);
    EXPECT_TRUE(faces[1]->activeSelf());
    EXPECT_FALSE(faces[0]->activeSelf());
    for (int i = 0; i < 3; ++i) {
        changer->materials.push_back(std::make_shared<engine::Material>());
        changer->materials.back()->name = std::to_string(i);
    }
    std::string shown;
    for (int i = 0; i < 4; ++i) {
        changer->GetDamage(1, 0, false);
        shown += renderer->sharedMaterial()->name;
    }
    // The index moves before the material is shown, so the first hit shows 1, not 0. From 0 with
    // three materials the four hits give 1, 2, 0, 1.
    EXPECT_EQ(shown, "1201");
    EXPECT_TRUE(faces[1]->activeSelf());  // four more flips: back where it was
    // With a single material the step from 0 wraps straight back to 0. The index is reset as well,
    // since the four hits left it at 1, past the end of the shortened list.
    changer->materials.resize(1);
    changer->currentIndex = 0;
    changer->GetDamage(1, 0, false);
    EXPECT_EQ(renderer->sharedMaterial()->name, "0");
}

// The sheep's row holds one attack, so index 0 is found while 1 and -1 are refused, as is a type
// with no row. The expected damage comes from the game's own data file and changes with it.
TEST(EnemyAttack, AnIndexOutsideTheRowGivesNoAttack) {
    TestHost t;
    ASSERT_TRUE(
        t.Start(R"({"objects": [ { "name": "DataAssetManager", "components": [ { "type": "DataAssetManager",
        "fields": { "enemyData": "data/EnemyData" } } ] } ]})"));
    EnemyAttack a;
    EXPECT_TRUE(FindEnemyAttack(EnemyType::Sheep, 0, a));
    EXPECT_EQ(a.Damage, 5);
    EXPECT_FALSE(FindEnemyAttack(EnemyType::Sheep, 1, a));
    EXPECT_FALSE(FindEnemyAttack(EnemyType::Sheep, -1, a));
    EXPECT_FALSE(FindEnemyAttack(static_cast<EnemyType>(99), 0, a));
}

}  // namespace
