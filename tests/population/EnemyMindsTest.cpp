// The enemies' minds on a small scene: the mode table (graph links and the friend flag), the
// fighter's hit window, the damage behaviour's count and quiet time, and the ordered chooser.
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/physics/Collider.h"
#include "population/EnemyAgentController.h"
#include "population/EnemyController.h"
#include "population/Fighter.h"

namespace {

using engine::SceneObject;

// Everything under test sits on the one object "Mind"; "." in a field means that object itself.
// The three hit colliders start disabled, and their hitType values 1, 2 and 4 are separate bits,
// so one mask can pick a set of them. Friend starts inactive.
const char* kScene = R"({"objects": [
    { "name": "DataAssetManager", "components": [ { "type": "DataAssetManager", "fields": {
        "deerAttackData": "data/DeerAttackData", "enemyData": "data/EnemyData", "constant": "data/Constant" } } ] },
    { "name": "EraManager", "components": [ { "type": "EraManager" } ] },
    { "name": "Mind",
      "components": [
        { "type": "EnemyController", "fields": { "stateGraph": "." } },
        { "type": "StateGraph" },
        { "type": "EnemyAgentController", "fields": { "FriendsParts": "Friend", "HitCollider": "Hands", "HitBox": "Box" } },
        { "type": "Fighter" } ],
      "children": [
        { "name": "Friend", "active": false },
        { "name": "Box" },
        { "name": "Hands", "children": [
          { "name": "L", "components": [ { "type": "CapsuleCollider", "enabled": false, "fields": { "isTrigger": true } },
                                         { "type": "EnemyHitCollider", "fields": { "hitType": 1 } } ] },
          { "name": "R", "components": [ { "type": "CapsuleCollider", "enabled": false, "fields": { "isTrigger": true } },
                                         { "type": "EnemyHitCollider", "fields": { "hitType": 2 } } ] },
          { "name": "Leg", "components": [ { "type": "CapsuleCollider", "enabled": false, "fields": { "isTrigger": true } },
                                           { "type": "EnemyHitCollider", "fields": { "hitType": 4 } } ] } ] } ] }
]})";

// Loaded by hand in SetUp, since the scene's StateGraph component is given no graph. The links in
// a behaviour's fields are state names and must match a "name" in this list. Pick and PickNone
// differ only in their lists, three links against none.
const char* kGraph = R"({ "startState": "Idle", "states": [
    { "name": "AgentTransition", "behaviours": [ { "type": "AgentModeTransition", "fields": {
        "_State_Idle": "Idle", "_State_Escape": "Escape", "_State_Attack": "Attack",
        "_State_Follow": "Follow", "_State_Greet": "Greet", "_State_Dance": "Dance" } } ] },
    { "name": "Idle" }, { "name": "Escape" }, { "name": "Attack" }, { "name": "Follow" }, { "name": "Greet" },
    { "name": "Dance" },
    { "name": "Watch", "behaviours": [ { "type": "AgentGetDamage", "fields": {
        "_AttackedState": "Hurt", "_NotAttackedState": "Calm", "attackedMoveCount": 3, "duration": 10 } } ] },
    { "name": "Hurt" }, { "name": "Calm" },
    { "name": "Pick", "behaviours": [ { "type": "OrderTransition", "fields": { "States": ["Idle", "Greet", "Dance"] } } ] },
    { "name": "PickNone", "behaviours": [ { "type": "OrderTransition", "fields": { "States": [] } } ] },
    { "name": "Attacked" }
  ] })";

// GoogleTest builds a new fixture for each test, so hit counts, an open window or the chooser's
// place never carry over from one test to the next.
class EnemyMinds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Start(kScene));
        mind = SceneObject::Find("Mind");
        graph = mind->GetComponent<engine::StateGraph>();
        // A non-empty result from Load fails the set-up, and GoogleTest then skips the test body,
        // so a bad graph is reported here and not as a wrong state later.
        ASSERT_TRUE(graph->Load(engine::Json::parse(kGraph), "minds").empty());
        graph->MoveTo("Idle");
        enemy = mind->GetComponent<EnemyController>();
        agent = mind->GetComponent<EnemyAgentController>();
        t.Step();
    }
    // Reads the object's own active flag, not that of its parents. The path starts at Mind and has
    // to exist, as the result of Find is used unchecked.
    bool Active(const char* path) { return mind->transform()->Find(path)->owner()->activeSelf(); }
    // Reads the collider component's enabled flag, which is separate from the object's active flag
    // that Active reads.
    bool Live(const char* path) {
        return mind->transform()->Find(path)->owner()->GetComponent<engine::CapsuleCollider>()->enabled();
    }
    TestHost t;
    SceneObject* mind = nullptr;
    engine::StateGraph* graph = nullptr;
    EnemyController* enemy = nullptr;
    EnemyAgentController* agent = nullptr;
};

TEST_F(EnemyMinds, EachModeTakesItsLinkAndEscapeAndFollowSetTheFriendFlag) {
    // One row: the mode to set, the state its link should lead to, and which of the three child
    // objects should then be active. friendParts also serves as the expected IsFriend.
    struct Case {
        AgentMode mode;
        const char* state;
        bool friendParts, hitBox, hitCollider;
    };
    // The rows run on one enemy without a reset, so their order matters: the friend flag is
    // expected to hold from Follow through Greet and Dance, then to be off from Escape through
    // Attack and Idle. A row moved across that border would need other expected values.
    const Case cases[] = {
        {AgentMode::Follow, "Follow", true, false, true},  {AgentMode::Greet, "Greet", true, false, true},
        {AgentMode::Dance, "Dance", true, false, true},    {AgentMode::Escape, "Escape", false, true, false},
        {AgentMode::Attack, "Attack", false, true, false}, {AgentMode::Idle, "Idle", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        enemy->ModeChange(c.mode);
        EXPECT_EQ(agent->GetAgentMode(), c.mode);
        EXPECT_EQ(graph->currentState(), c.state);
        EXPECT_EQ(agent->IsFriend(), c.friendParts);
        EXPECT_EQ(Active("Friend"), c.friendParts);
        EXPECT_EQ(Active("Box"), c.hitBox);
        EXPECT_EQ(Active("Hands"), c.hitCollider);
    }
}

TEST_F(EnemyMinds, TheFightersWindowOpensTheMaskedCollidersOnce) {
    Fighter* fighter = mind->GetComponent<Fighter>();
    EXPECT_FALSE(fighter->isHitColliderON);
    // Mask 3 is 1 + 2, so it opens L (1) and R (2); Leg is 4, which shares no bit with 3, and
    // stays shut.
    fighter->OnHitEventStart(3);
    EXPECT_TRUE(Live("Hands/L"));
    EXPECT_TRUE(Live("Hands/R"));
    EXPECT_FALSE(Live("Hands/Leg"));
    fighter->OnHitEventStart(4);  // still open: ignored
    EXPECT_FALSE(Live("Hands/Leg"));
    fighter->OnHitEventEnd();
    EXPECT_FALSE(Live("Hands/L"));
    EXPECT_FALSE(Live("Hands/R"));
    // The same mask that was ignored above works now, because OnHitEventEnd has closed the window
    // in between.
    fighter->OnHitEventStart(4);
    EXPECT_TRUE(Live("Hands/Leg"));
}

TEST_F(EnemyMinds, TheDamageBehaviourCountsHitsAndGivesUpWhenQuiet) {
    graph->MoveTo("Watch");
    // No frame passes between the hits, so the count goes by calls: with attackedMoveCount 3, two
    // leave the graph in Watch and the third moves it to Hurt.
    enemy->Attacked();
    enemy->Attacked();
    EXPECT_EQ(graph->currentState(), "Watch");
    enemy->Attacked();
    EXPECT_EQ(graph->currentState(), "Hurt");
    enemy->Attacked();  // no longer listening
    EXPECT_EQ(graph->currentState(), "Hurt");

    graph->MoveTo("Watch");
    // 99 steps of 0.1 s make 9.9 s, just short of the 10 s duration. The two steps below bring it
    // to 10.1 s, which leaves room for rounding in the summed time.
    t.Step(99, 0.1f);
    EXPECT_EQ(graph->currentState(), "Watch");
    t.Step(2, 0.1f);
    EXPECT_EQ(graph->currentState(), "Calm");
}

TEST_F(EnemyMinds, TheOrderedChooserTakesItsLinksInTurnAndAnEmptyListStays) {
    // Four picks from three links: the fourth wraps round to Idle. The chooser must therefore keep
    // its place while the graph is in other states.
    const char* want[] = {"Idle", "Greet", "Dance", "Idle"};
    for (const char* w : want) {
        graph->MoveTo("Pick");
        // Checked without a step in between, so the chooser has to move on during MoveTo itself.
        EXPECT_EQ(graph->currentState(), w);
    }
    // An empty list offers no link to take. The step gives the behaviour a frame in which it could
    // still move, and the state must not change.
    graph->MoveTo("PickNone");
    t.Step();
    EXPECT_EQ(graph->currentState(), "PickNone");
}

}  // namespace
