#include <gtest/gtest.h>

#include "HumanFigureFixture.h"
#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/kits/ik/FullBodyIK.h"
#include "engine/physics/Joints.h"
#include "flow/EraManager.h"
#include "player/humanform/Grabbable.h"

using engine::Vector3;

namespace {
// A body in reach of the figure's hand, of a given kind.
std::string Prop(const char* name, const char* type, float x) {
    return std::string(R"({ "name": ")") + name + R"(", "tag": "Grabbable", "layer": 21,
        "transform": { "position": [)" +
           std::to_string(x) + R"(, 0.05, 0.6] },
        "components": [ { "type": "Rigidbody", "fields": { "mass": 1 } },
                        { "type": "BoxCollider", "fields": { "size": [0.1, 0.06, 0.8] } }, { "type": ")" +
           type + R"(", "fields": { "Buffer": [0, 0, -0.3] } } ] })";
}

struct RecordingGrabbable : Grabbable {
    static inline int finishes = 0;
    void GrabbedFinish() override { ++finishes; }
};

}  // namespace

TEST(Grabbable, AnEnemyHeldElsewhereCannotBeTakenUnlessItIsDead) {
    struct Case {
        bool linked;
        float hp;
        bool grabbed;
        bool can;
    };
    for (const Case& c :
         {Case{false, 100, true, true}, Case{true, 100, false, true}, Case{true, 100, true, false},
          Case{true, 0, true, true}, Case{true, -5, false, true}}) {
        TestHost t;
        ASSERT_TRUE(t.StartEmpty());
        EnemyController enemy;
        enemy.HP = c.hp;
        enemy.Grabbed = c.grabbed;
        Grabbable g;
        if (c.linked) g._enemyController = &enemy;
        EXPECT_EQ(g.CanGrab(), c.can) << c.linked << " " << c.hp << " " << c.grabbed;
    }
}

TEST_F(HumanFigure, TheHumanPressTakesWhatIsInReachAndTheBladesSwapTheirModels) {
    Boot(Prop("Katana", "Katana", 0.2f));
    engine::SceneObject* katana = engine::SceneObject::Find("Katana");
    ASSERT_NE(katana, nullptr);
    // Give the katana its ground model and glow.
    auto* model = engine::SceneObject::Create("Model");
    model->transform()->SetParent(katana->transform(), false);
    auto* glow = engine::SceneObject::Create("Glow");
    glow->transform()->SetParent(katana->transform(), false);
    Katana* blade = katana->GetComponent<Katana>();
    blade->katana = model;
    blade->effect = glow;
    t_->Step(5);
    ASSERT_EQ(grab_->CurrentTarget.Get(), katana);  // the trigger sees it while the deer stands
    BecomeHuman();                                  // the Human press grabs what is in reach
    EXPECT_TRUE(grab_->isGrabing);
    EXPECT_EQ(grab_->CurrentGrabType, GrabType::Katana);
    EXPECT_EQ(grab_->joint->connectedBody(), katana->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(grab_->joint->connectedAnchor(), (Vector3{0, 0, -0.3f}));
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_TRUE(grab_->GrabObjects.at(GrabType::Katana)->activeSelf());
    // The blade hangs at the hand once the joint is live (and the stand-up roll is over).
    t_->Step(60);
    const Vector3 grip = katana->transform()->TransformPoint(Vector3{0, 0, -0.3f});
    EXPECT_LT(Vector3::Distance(grip, grab_->joint->transform()->position()), 0.05f);
    // Letting Human go lets go: the ground model and glow are back, and it can be taken again.
    Keys({{"h", 0}});
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_FALSE(grab_->isGrabing);
    EXPECT_EQ(grab_->CurrentGrabType, GrabType::Other);
    EXPECT_EQ(grab_->joint->connectedBody(), nullptr);
    EXPECT_TRUE(model->activeSelf());
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_FALSE(grab_->GrabObjects.at(GrabType::Katana)->activeSelf());
    t_->Step(2);
    EXPECT_EQ(grab_->CurrentTarget.Get(), katana);
}

// The arm follows what the hand holds, except a light saber and anything in the boss-deer era.
TEST_F(HumanFigure, TheArmFollowsTheHeldBodyExceptALightSaberOrInTheBossDeerEra) {
    struct Case {
        const char* type;
        EraType era;
        bool ik;
    };
    for (const Case& c :
         {Case{"Grabbable", EraType::Normal, true}, Case{"Katana", EraType::Normal, true},
          Case{"Lightsaber", EraType::Normal, false}, Case{"Grabbable", EraType::BossDeer, false}}) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(int(c.era)));
        Boot(Prop("Thing", c.type, 3) + R"(, { "name": "Era", "components": [ { "type": "EraManager" } ] })");
        BecomeHuman();
        EraManager::SetCurrentEra(c.era);
        auto* ik = human_->owner()->GetComponent<engine::FullBodyIK>();
        ASSERT_NE(ik, nullptr);
        EXPECT_FALSE(ik->enabled());
        engine::SceneObject* thing = engine::SceneObject::Find("Thing");
        grab_->Grab(*thing->GetComponent<engine::Rigidbody>());
        EXPECT_EQ(ik->enabled(), c.ik);
        grab_->DontGrab();
        EXPECT_FALSE(ik->enabled());
    }
}

TEST_F(HumanFigure, AHeldBodyThatIsDestroyedIsDroppedQuietly) {
    engine::ComponentRegistry::Register<RecordingGrabbable>("RecordingGrabbable");
    Boot(Prop("Box", "RecordingGrabbable", 3));
    BecomeHuman();
    RecordingGrabbable::finishes = 0;
    engine::SceneObject* box = engine::SceneObject::Find("Box");
    grab_->Grab(*box->GetComponent<engine::Rigidbody>());
    t_->Step(3);
    ASSERT_TRUE(grab_->isGrabing);
    engine::Destroy(box);
    t_->Step(2);
    EXPECT_FALSE(grab_->isGrabing);
    EXPECT_EQ(grab_->CurrentGrabType, GrabType::Other);
    EXPECT_EQ(grab_->joint->connectedBody(), nullptr);
    EXPECT_EQ(RecordingGrabbable::finishes, 0);
    // A let-go afterwards has nothing to tell either.
    grab_->DontGrab();
    EXPECT_EQ(RecordingGrabbable::finishes, 0);
    // Switched off rather than destroyed: the same.
    Boot(Prop("Box", "RecordingGrabbable", 3));
    BecomeHuman();
    box = engine::SceneObject::Find("Box");
    grab_->Grab(*box->GetComponent<engine::Rigidbody>());
    box->SetActive(false);
    t_->Step(2);
    EXPECT_FALSE(grab_->isGrabing);
    EXPECT_EQ(RecordingGrabbable::finishes, 0);
}

// Blades swing at most once per cool time however fast Attack comes; the fist every time.
TEST_F(HumanFigure, BladeSwingsWaitForTheCoolTimeAndTheFistDoesNot) {
    Boot();
    BecomeHuman();
    engine::Animator* animator = human_->Animator();
    int swings = 0;
    grab_->CurrentGrabType = GrabType::Katana;
    human_->currentTime = 0;
    std::vector<double> at;
    for (int i = 0; i < 12; ++i) {  // a press every 0.1 s for 1.2 s
        human_->Attack();
        if (animator->GetBool("Sword")) {
            ++swings;
            at.push_back(engine::Time::time());
            animator->ResetTrigger("Sword");
        }
        StepSeconds(0.1f);
    }
    EXPECT_EQ(swings, 2);
    ASSERT_EQ(at.size(), 2u);
    // The next press once 0.8 s have run down (frame times add up a hair short of it at 60 per second).
    EXPECT_GE(at[1] - at[0], 0.8 - 0.02);
    EXPECT_LE(at[1] - at[0], 0.9 + 0.02);
    // The fist: every press.
    grab_->CurrentGrabType = GrabType::Other;
    for (int i = 0; i < 3; ++i) {
        animator->SetBool("IsAttacking", false);
        human_->Attack();
        EXPECT_TRUE(animator->GetBool("IsAttacking"));
        t_->Step();
    }
    // A gesture blocks attacks.
    animator->SetBool("IsAttacking", false);
    human_->IsPlayingAnim = true;
    human_->Attack();
    EXPECT_FALSE(animator->GetBool("IsAttacking"));
}

// A greet from the deer form stands it up for the gesture; letting Human go waits for the end.
TEST_F(HumanFigure, AGreetKeepsTheHumanFormUntilItsFollowUpState) {
    Boot();
    human_->Greet();
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Human);
    EXPECT_TRUE(human_->IsPlayingAnim);
    t_->Step(20);
    hub_->BecomeDeerFrom(DSTATE::Human);  // what the router does with Human up
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Human);
    int frames = 0;
    while (human_->IsPlayingAnim && frames < 200) {
        t_->Step();
        ++frames;
    }
    EXPECT_FALSE(human_->IsPlayingAnim);
    EXPECT_GT(frames, 40);
    hub_->BecomeDeerFrom(DSTATE::Human);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    // Outside Normal and Human there is no gesture.
    hub_->CurrentSTATE.SetValueIfNotEqual(DSTATE::Ride);
    human_->Greet();
    EXPECT_FALSE(human_->IsPlayingAnim);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ride);
}
