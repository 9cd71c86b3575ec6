// The dog boss in a small scene: what its hit boxes pass on to the dog, the arm states and the
// switches, the near and far idles with the bar and the music, the gate before and after level
// A, and the punch's timer and tween after the dog is gone.
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "audio/BGMManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/physics/Collider.h"
#include "engine/save/SaveFile.h"
#include "flow/ThrillManager.h"
#include "framework/SaveKeyUtility.h"
#include "population/BossDog.h"
#include "population/BossDogGate.h"
#include "population/BossDogHitBox.h"
#include "population/BossDogOnly.h"
#include "population/BossHPManager.h"
#include "population/EnemyController.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"
#include "world/Switch.h"

namespace {

// The dog (enemy type Other: durability 1) at 10 from the origin, where the deer is without a
// deer in the scene; its near and far distances are 30 and 45.
const char* kScene = R"({"objects": [
  {"name": "UpdateManager", "components": [{"type": "UpdateManager"}]},
  {"name": "Data", "components": [{"type": "DataAssetManager", "fields": {"enemyData": "data/EnemyData", "effectData": "data/EffectData"}}]},
  {"name": "SpawnParents", "components": [{"type": "SpawnParentManager", "fields": {
      "Enemies": "Enemies", "DiedBodies": "DiedBodies"}}], "children": [{"name": "Enemies"}, {"name": "DiedBodies"}]},
  {"name": "Waves", "components": [{"type": "EnemyManager"}]},
  {"name": "BGMManager", "components": [{"type": "BGMManager", "fields": {"BGM_Normal": "music/bgm_e.wav"}},
      {"type": "AudioSource", "fields": {"clip": "music/bgm_e.wav", "playOnAwake": true, "loop": true}}]},
  {"name": "Boss Bar", "components": [{"type": "BossHPManager", "fields": {"BossHPObject": "Bar", "bossBar": "Bar",
      "BossNameList": [["Other", "Bar/Name"]]}}],
   "children": [{"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "HpBar"}], "children": [{"name": "Name"}]}]},
  {"name": "Area", "children": [
    {"name": "Switch R", "transform": {"position": [4, -0.3, 0]}, "components": [{"type": "Switch", "fields": {"Z_Normal": 0.2, "Z_Pressd": -0.3}}]},
    {"name": "Switch L", "transform": {"position": [-4, -0.3, 0]}, "components": [{"type": "Switch", "fields": {"Z_Normal": 0.2, "Z_Pressd": -0.3}}]},
    {"name": "Boss", "transform": {"position": [0, 0, 10]}, "components": [
      {"type": "EnemyController", "fields": {"enemyType": "Other", "isBoss": true, "isTumbleEnabled": false, "stateGraph": "."}},
      {"type": "StateGraph", "fields": {"graph": "graphs/BossDog"}},
      {"type": "Fighter"},
      {"type": "BossDog", "fields": {
        "BearSpine_L": "Arm L/End", "BearSpine_R": "Arm R/End", "Origin_L": "Arm L/Origin", "Origin_R": "Arm R/Origin",
        "Shoulder_R": "Arm R", "Shoulder_L": "Arm L", "DogShoulder_R": "Arm R/Model", "DogShoulder_L": "Arm L/Model",
        "BearRagdoll_R": "Bear R", "BearRagdoll_L": "Bear L", "DogHead": "Head", "dogOnly": "Dog Only",
        "wayCube": "Way Cube", "switch_R": "../Switch R", "switch_L": "../Switch L", "arrowParticle": "Arrows",
        "distance_Far": 45, "distance_Near": 30, "punchDuration": 0.5, "backDuration": 0.5}}],
     "children": [
      {"name": "Arm R", "transform": {"position": [3, 3, 0]}, "children": [{"name": "Model"}, {"name": "Origin", "transform": {"position": [0, -2, 2]}},
          {"name": "End", "transform": {"position": [0, -2, 2]}, "children": [{"name": "Car", "children": [
            {"name": "Car Box", "components": [{"type": "BossDogHitBox", "fields": {"bossDog": "../../../..", "hitType": "PoliceCarR", "HP": 1000}}]}]}]}]},
      {"name": "Arm L", "transform": {"position": [-3, 3, 0]}, "children": [{"name": "Model"}, {"name": "Origin", "transform": {"position": [0, -2, 2]}},
          {"name": "End", "transform": {"position": [0, -2, 2]}, "children": [{"name": "Car", "children": [
            {"name": "Car Box", "components": [{"type": "BossDogHitBox", "fields": {"bossDog": "../../../..", "hitType": "PoliceCarL", "HP": 1000}}]}]}]}]},
      {"name": "Head", "children": [{"name": "Sheep Box", "components": [{"type": "BossDogHitBox", "fields": {"bossDog": "../..", "hitType": "Sheep"}}]}]},
      {"name": "Bear R", "active": false}, {"name": "Bear L", "active": false},
      {"name": "Way Cube", "active": false}, {"name": "Arrows", "active": false},
      {"name": "Dog Only", "active": false, "components": [{"type": "BossDogOnly"}],
       "children": [{"name": "Dog Box", "components": [{"type": "BossDogHitBox", "fields": {"bossDog": "../..", "hitType": "Dog", "HP": 1000}}]}]}
    ]}]}
]})";

// Gives the path of the clip only while a source exists, has a clip and is playing. Anything else
// reads as "(silent)", so a test that expects a path fails on stopped music instead of passing on
// a clip that is merely loaded.
std::string Music() {
    engine::AudioSource* s = BGMManager::BGMAudioSource();
    return s && s->clip() && s->isPlaying() ? s->clip()->path() : std::string("(silent)");
}

// gtest builds a new fixture for each test, so every test gets its own host and scene and may
// freely change HP, arm states and positions. The raw pointers own nothing: they point into the
// scene that t runs, and dog must not be used once a test has destroyed it.
class BossDogTest : public ::testing::Test {
protected:
    // The step after Start comes before the lookups and checks, so that the components have had a
    // frame to run. An ASSERT that fails here keeps the test body from running, so the tests use
    // dog and controller without checking them. Durability is pinned to 1 because the damage
    // figures below are worked out for that value.
    void SetUp() override {
        ASSERT_TRUE(t.Start(kScene));
        t.Step();
        dog = engine::FindFirstObjectOfType<BossDog>();
        ASSERT_NE(dog, nullptr);
        controller = dog->Controller();
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->Durability, 1);
    }
    // The path is relative to the dog and must name an existing child, since the result of Find is
    // used at once. It no longer reaches the bare dog's box after the bare dog has started,
    // because that object then hangs under Enemies.
    BossDogHitBox* Box(const char* path) const {
        return dog->transform()->Find(path)->owner()->GetComponent<BossDogHitBox>();
    }
    engine::StateGraph* Graph() const { return dog->GetComponent<engine::StateGraph>(); }

    TestHost t;
    BossDog* dog = nullptr;
    EnemyController* controller = nullptr;
};

TEST_F(BossDogTest, HitBoxesPassAShareToTheDogCarsUpToTheirCapTheSheepNever) {
    struct Hit {
        const char* box;
        float damage;
        float dogLoses;  // what the dog's controller takes (durability 1)
        float boxLoses;  // what the hit box itself takes
    };
    // The rows run in order against one dog, and each car's cap counts what came before, so they
    // can't be reordered freely. Together they take 10 + 10 + 5 + 20 + 20 = 65 from the dog's 100
    // HP, so it never reaches zero and no row is cut short by its death.
    const Hit hits[] = {
        {"Arm R/End/Car/Car Box", 50, 10, 50},  // a fifth
        {"Arm R/End/Car/Car Box", 60, 10, 60},  // 12, of which 10 still fit under the cap of 20
        {"Arm R/End/Car/Car Box", 60, 0, 0},    // past the cap: ignored, its own bar too
        {"Arm L/End/Car/Car Box", 25, 5, 25},   // each car has its own cap
        {"Dog Only/Dog Box", 100, 20, 100},     // the bare dog's box has none
        {"Dog Only/Dog Box", 100, 20, 100},
        {"Head/Sheep Box", 40, 0, 40},  // the sheep never hurts the dog
    };
    for (const Hit& h : hits) {
        BossDogHitBox* box = Box(h.box);
        // Both values are read afresh for each row, so the differences below are the losses from
        // this hit alone.
        const float dogHP = controller->HP, boxHP = box->HP;
        box->GetDamage(h.damage);
        EXPECT_FLOAT_EQ(dogHP - controller->HP, h.dogLoses) << h.box << " hit for " << h.damage;
        EXPECT_FLOAT_EQ(boxHP - box->HP, h.boxLoses) << h.box << " hit for " << h.damage;
    }
    // The running total holds the full shares, not the part that was let through: 50 / 5 = 10,
    // then 60 / 5 = 12, which makes 22. It is not clipped to the cap of 20, and the third hit,
    // ignored, adds nothing.
    EXPECT_FLOAT_EQ(Box("Arm R/End/Car/Car Box")->damagedPer, 22);

    // With both arms torn off the sheep box takes nothing at all.
    dog->ArmSTATE_R = dog->ArmSTATE_L = BossDog::ArmSTATE::ArmBroken;
    // The arm states were set directly, without a switch, so only the states can make the
    // difference here. The same hit of 40 took 40 from this box in the last row above, while the
    // arms were whole. Now it must return false and leave the HP as it was.
    BossDogHitBox* sheep = Box("Head/Sheep Box");
    const float sheepHP = sheep->HP;
    EXPECT_FALSE(sheep->GetDamage(40));
    EXPECT_EQ(sheep->HP, sheepHP);
}

TEST_F(BossDogTest, TheBareDogsLastHitKillsTheDogAndStopsTheBareDog) {
    dog->ArmSTATE_R = dog->ArmSTATE_L = BossDog::ArmSTATE::ArmBroken;
    // The bare dog waits inactive in the scene, so it first starts in the step after this.
    dog->dogOnly->SetActive(true);
    t.Step();
    controller->HP = 5;
    // It joined the enemies when it started.
    EXPECT_EQ(dog->dogOnly->transform()->parent()->owner()->name(), "Enemies");
    // The search begins at the bare dog itself, as it has left the boss's children by now.
    BossDogHitBox* box = dog->dogOnly->transform()->Find("Dog Box")->owner()->GetComponent<BossDogHitBox>();
    // With these numbers one hit of 100 ends both. The dog's share is 100 / 5 = 20 against its 5
    // HP, and the box takes the whole 100 against its 10. The dog's HP must stop at 0 and not go
    // on to -15.
    box->HP = 10;
    // One hit takes the dog's last HP (its share) and breaks the box (its own HP) together.
    box->GetDamage(100);
    EXPECT_TRUE(controller->IsDead());
    EXPECT_EQ(controller->HP, 0);
    EXPECT_TRUE(dog->dogOnly->GetComponent<BossDogOnly>()->IsDead());
    EXPECT_FALSE(BossHPManager::Instance()->IsShown());
}

TEST_F(BossDogTest, ArmsGoFromNormalToCarBrokenToArmBrokenAndBothBrokenIsDead) {
    Switch* right = dog->switch_R.Get();
    ASSERT_FALSE(right->IsEnabled) << "both switches wait disabled";
    // A switch whose car is whole does nothing.
    dog->OnSwitchPressed(true);
    EXPECT_EQ(dog->ArmSTATE_R, BossDog::ArmSTATE::Normal);
    EXPECT_EQ(controller->HP, 100);

    // Reporting the broken box directly, instead of wearing it down with hits, passes no damage
    // share to the dog. The HP checks that follow therefore show the cost of the arms alone.
    dog->HitBoxDestroyed(BossDogHitType::PoliceCarR);
    EXPECT_EQ(dog->ArmSTATE_R, BossDog::ArmSTATE::CarBroken);
    EXPECT_TRUE(right->IsEnabled);
    EXPECT_TRUE(right->isReturning) << "it pops up";
    dog->OnSwitchPressed(true);
    EXPECT_EQ(dog->ArmSTATE_R, BossDog::ArmSTATE::ArmBroken);
    EXPECT_FALSE(dog->DogShoulder_R->activeSelf());
    EXPECT_TRUE(dog->BearRagdoll_R->activeSelf());
    EXPECT_EQ(dog->BearRagdoll_R->transform()->parent()->owner()->name(), "DiedBodies");
    EXPECT_EQ(controller->HP, 80) << "a torn-off arm costs the dog 20";
    // One lost arm leaves the head in place; it goes only with the second arm, when the bare dog
    // is switched on.
    EXPECT_TRUE(dog->DogHead->activeSelf());
    dog->OnSwitchPressed(true);  // a second press of a torn-off arm: nothing
    EXPECT_EQ(controller->HP, 80);

    dog->HitBoxDestroyed(BossDogHitType::PoliceCarL);
    // False stands for the left side. This is the second arm to go, so the same call also moves
    // the graph to Dead and swaps the head for the bare dog.
    dog->OnSwitchPressed(false);
    EXPECT_TRUE(dog->BothArmBroken());
    EXPECT_EQ(Graph()->currentState(), "Dead");
    EXPECT_FALSE(dog->DogHead->activeSelf());
    EXPECT_TRUE(dog->dogOnly->activeSelf());
    EXPECT_EQ(Music(), "music/bgm_e.wav");

    // The sheep's box knocks the dog down and mends 3 s later.
    BossDogHitBox* sheep = Box("Head/Sheep Box");
    sheep->Destroy();
    EXPECT_FALSE(sheep->canDestroy);
    // 200 steps of 1/60 s are about 3.3 s, just past the 3 s wait. The box sits under the head,
    // which is already inactive here, so the mending has to work without its object being active.
    t.Step(200, 1.0f / 60);
    EXPECT_TRUE(sheep->canDestroy);
    EXPECT_EQ(sheep->HP, 100);
}

TEST_F(BossDogTest, NearAndFarIdlesSwitchWithHysteresisTheBarAndTheMusic) {
    BossHPManager* bar = BossHPManager::Instance();
    EXPECT_TRUE(bar->IsShown()) << "the dog shows its bar when it starts";
    struct Step {
        float distance;
        bool far;
        const char* state;
        bool barShown;
        const char* music;
    };
    // Row order matters, since between 30 and 45 the result depends on the idle before: 40 stays
    // near, while 35 stays far after 50. The boss music comes with the change from far to near,
    // not with being near. That is why the first row at 40 still has the ordinary clip and the
    // last row at 40 has the boss clip.
    const Step steps[] = {
        {40, false, "Idle", true, "music/bgm_e.wav"},  // between the two: it keeps its idle
        {50, true, "Idle Far", false, "music/bgm_e.wav"},
        {35, true, "Idle Far", false, "music/bgm_e.wav"},  // still between: stays far
        {20, false, "Idle", true, "music/bgm_boss_dog.wav"},
        {40, false, "Idle", true, "music/bgm_boss_dog.wav"},
    };
    for (const Step& s : steps) {
        dog->transform()->SetPosition({0, 0, s.distance});
        // One step has to be enough for the distance check, the graph, the bar and the music to
        // follow the new position.
        t.Step();
        EXPECT_EQ(dog->isIdleFar, s.far) << "at " << s.distance;
        EXPECT_EQ(Graph()->currentState(), s.state) << "at " << s.distance;
        EXPECT_EQ(bar->IsShown(), s.barShown) << "at " << s.distance;
        EXPECT_EQ(Music(), s.music) << "at " << s.distance;
    }
    // With both arms gone the check stops.
    dog->ArmSTATE_R = dog->ArmSTATE_L = BossDog::ArmSTATE::ArmBroken;
    // 80 is well past the far distance of 45, and the last row left the dog near. A check still
    // running would set isIdleFar in this step.
    dog->transform()->SetPosition({0, 0, 80});
    t.Step();
    EXPECT_FALSE(dog->isIdleFar);
}

TEST_F(BossDogTest, APunchsTimerAndTweenDoNothingOnceTheDogIsGone) {
    dog->SpineLong_Start(true);
    // The cube is fetched before Destroy, because the dog's fields can't be read afterwards.
    engine::SceneObject* cube = dog->wayCube.Get();
    engine::Destroy(dog->owner());
    // 60 steps of 1/60 s make one second, twice the punchDuration of 0.5 set in the scene, so the
    // tween's time is well over when the cube is checked.
    t.Step(60, 1.0f / 60);
    ASSERT_NE(cube, nullptr);
    EXPECT_FALSE(cube->activeSelf()) << "the walkway stays down";
}

// The gate: the caution panel before level A (2 s, and again later); after it, the fight once.
const char* kGateScene = R"({"objects": [
  {"name": "UpdateManager", "components": [{"type": "UpdateManager"}]},
  {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "UIManager", "fields": {"CautionZone_Dog": "Caution"}}],
   "children": [{"name": "Caution", "components": [{"type": "RectTransform"}, {"type": "UIAnimation"}]}]},
  {"name": "Timeline", "components": [{"type": "CityTimelineManager", "fields": {"NormalPlayables": [["BossDog", "BossDog"]], "bossDogGate": "/Gate"}}],
   "children": [{"name": "BossDog", "components": [{"type": "CutscenePlayer", "fields": {"duration": 1}}]}]},
  {"name": "Gate", "components": [{"type": "BossDogGate", "fields": {"Dog_Sit": "Dog"}}, {"type": "BoxCollider", "fields": {"isTrigger": true}}],
   "children": [{"name": "Dog"}]},
  {"name": "Deer", "tag": "DHitBox", "components": [{"type": "BoxCollider"}]},
  {"name": "Other", "components": [{"type": "BoxCollider"}]}
]})";

TEST(BossDogGateTest, BeforeLevelAItCautionsAfterItStartsTheFightOnce) {
    TestHost t;
    // The key is removed before the scene starts, so that progress saved by an earlier run can't
    // put the gate in its later stage. It is removed again at the end for the tests that follow.
    engine::SaveFile::DeleteKey(SaveKeyUtility::ReachedLV_A);
    ASSERT_TRUE(t.Start(kGateScene));
    t.Step();
    BossDogGate* gate = engine::FindFirstObjectOfType<BossDogGate>();
    ASSERT_NE(gate, nullptr);
    engine::Collider* deer = engine::SceneObject::Find("Deer")->GetComponent<engine::Collider>();
    engine::Collider* other = engine::SceneObject::Find("Other")->GetComponent<engine::Collider>();
    UIAnimation* caution = UIManager::Instance()->CautionZone_Dog.Get();
    EXPECT_FALSE(gate->Dog_Sit->activeSelf());

    gate->OnTriggerEnter(*other);
    EXPECT_FALSE(caution->IsActive()) << "only the deer";
    gate->OnTriggerEnter(*deer);
    EXPECT_TRUE(caution->IsActive());
    // 150 steps of 1/60 s are 2.5 s, past the 2 s for which the panel shows.
    t.Step(150, 1.0f / 60);
    EXPECT_FALSE(caution->IsActive()) << "hidden again after 2 s";
    gate->OnTriggerEnter(*deer);
    EXPECT_TRUE(caution->IsActive()) << "and shown again on the next visit";
    // A caution doesn't use the gate up: active stays true until the fight starts.
    EXPECT_TRUE(gate->active);

    // The key changes while the scene is running, so the gate has to look at it when the deer
    // enters and not only at its start.
    engine::SaveFile::Save(SaveKeyUtility::ReachedLV_A, true);
    // The gate hid the sitting dog at the start. It is shown by hand here, as otherwise the check
    // that the fight hides it would pass without the gate doing anything.
    gate->Dog_Sit->SetActive(true);
    gate->OnTriggerEnter(*deer);
    EXPECT_FALSE(gate->active);
    EXPECT_FALSE(gate->Dog_Sit->activeSelf());
    EXPECT_TRUE(t.Logged("Play ; BossDog"));
    gate->OnTriggerEnter(*deer);
    // The count covers the whole run, so 1 means the second entry added no line: with active false
    // the gate lets the deer pass without playing the cutscene again.
    EXPECT_EQ(t.CountLogged("Play ; BossDog"), 1) << "once per scene";
    engine::SaveFile::DeleteKey(SaveKeyUtility::ReachedLV_A);
}

}  // namespace
