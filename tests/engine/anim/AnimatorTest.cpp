/*
 * Runs an Animator on a small leg rig frame by frame and checks state changes, cross-fades,
 * layers, animation events, root motion and timing. Parameters and Play calls act on the state at
 * the next stepped frame. Animation events and state behaviours both write to g_log, which SetUp
 * clears, so their order can be compared. Frames last 1/16 s unless a test passes its own step, so
 * expected values follow from counting frames. The last test parses a controller from inline JSON
 * and looks at what survives its errors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/time/Time.h"

namespace {

using engine::Animator;

std::vector<std::string> g_log;

// Receives the leg rig's animation events.
struct LegEvents : engine::Component {
    void Step(int foot) { g_log.push_back(std::to_string(foot)); }
    void Say(const std::string& text) { g_log.push_back(text); }
};

// The label is filled from the controller data through Describe; a "?" in the log means the field
// was not read.
struct TestStateRecorder : engine::StateBehaviour {
    std::string label = "?";
    static void Describe(engine::Schema<TestStateRecorder>& s) { s.Field("label", &TestStateRecorder::label); }
    void OnStateEnter(Animator&, const engine::AnimatorStateInfo& info, int) override {
        g_log.push_back(label + ":enter:" + std::string(info.name()));
    }
    void OnStateUpdate(Animator&, const engine::AnimatorStateInfo&, int) override { g_log.push_back(label + ":update"); }
    void OnStateExit(Animator&, const engine::AnimatorStateInfo&, int) override { g_log.push_back(label + ":exit"); }
};

constexpr float kDt = 1.0f / 16.0f;  // exact in binary, so frame counts land on key times

// Turns the 0 to 360 range into signed degrees: 350 reads as -10, and a tiny negative angle still
// compares near 0.
float XAngle(const engine::Transform* t) {
    float e = t->localEulerAngles().x;
    return e > 180 ? e - 360 : e;
}

class AnimatorTest : public ::testing::Test {
protected:
    // Also called by hand to get a fresh rig within one test, hence the reset first. The names are
    // registered before Start, because loading the rig's data looks them up. leg and anim point
    // into the host's scene, so they have to be fetched anew with each host.
    void SetUp() override {
        host.reset();
        g_log.clear();
        engine::ComponentRegistry::Register<LegEvents>("LegEvents");
        engine::AnimationEvents::Register<LegEvents>("Step", &LegEvents::Step);
        engine::AnimationEvents::Register<LegEvents>("Say", &LegEvents::Say);
        engine::StateBehaviours::Register<TestStateRecorder>("TestStateRecorder");
        host = std::make_unique<TestHost>();
        ASSERT_TRUE(host->Start(R"({"objects": [{"template": "Prefabs/Test/Leg"}]})"));
        leg = engine::SceneObject::Find("Leg");
        ASSERT_NE(leg, nullptr);
        anim = leg->GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->runtimeController(), nullptr);
    }
    void TearDown() override { host.reset(); }

    void Step(int frames, float dt = kDt) { host->Step(frames, dt); }
    // During a cross-fade this is still the state being left; the target is read with
    // GetNextStateInfo.
    std::string Current(int layer = 0) const { return std::string(anim->GetCurrentStateInfo(layer).name()); }
    engine::Transform* Bone(const char* path) const { return leg->transform()->Find(path); }

    std::unique_ptr<TestHost> host;
    engine::SceneObject* leg = nullptr;
    Animator* anim = nullptr;
};

// Speed 0.5 equals the threshold and stays in Idle, so the comparison is strict. One frame is
// enough to arrive, as these transitions do not blend. An empty undo marks a row that does not
// test the way back.
TEST_F(AnimatorTest, TransitionsFollowEachConditionKind) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* expected;
        std::function<void(Animator&)> undo;  // then back to Idle through the reverse condition
    };
    const std::vector<Case> cases = {
        {"float greater", [](Animator& a) { a.SetFloat("Speed", 1); }, "Walk", [](Animator& a) { a.SetFloat("Speed", 0.05f); }},
        {"float at the threshold", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, "Idle", nullptr},
        {"bool true", [](Animator& a) { a.SetBool("Crouch", true); }, "Crouch", [](Animator& a) { a.SetBool("Crouch", false); }},
        {"int equals", [](Animator& a) { a.SetInteger("Mode", 2); }, "Special", nullptr},
        {"int other", [](Animator& a) { a.SetInteger("Mode", 3); }, "Idle", nullptr},
        {"any-state trigger", [](Animator& a) { a.SetTrigger("Hit"); }, "Hit", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs untouched parameters; a Mode or Speed left over from the row before could
        // decide the next one.
        SetUp();
        Step(1);
        ASSERT_EQ(Current(), "Idle");
        c.set(*anim);
        Step(1);
        EXPECT_EQ(Current(), c.expected);
        if (c.undo) {
            c.undo(*anim);
            Step(1);
            EXPECT_EQ(Current(), "Idle");
        }
    }
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItStartsAndCanBeReset) {
    Step(1);
    anim->SetTrigger("Kick");
    // A set trigger reads as true through GetBool, and turns false when its transition starts, not
    // when it ends.
    EXPECT_TRUE(anim->GetBool("Kick"));
    Step(1);
    EXPECT_FALSE(anim->GetBool("Kick"));
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextStateInfo(0).name(), "Kick");
    EXPECT_EQ(Current(), "Idle");

    // A trigger no transition takes stays set until reset.
    anim->SetTrigger("Kick");
    Step(1);
    EXPECT_TRUE(anim->GetBool("Kick"));
    anim->ResetTrigger("Kick");
    Step(20);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_FALSE(anim->IsInTransition(0));
}

// Kick's clock starts with the fade, not after it. Five frames give 0.3125 s, or 0.625 of 0.5 s,
// and the 0.2 s fade is over by the fourth. Two more make 0.4375 / 0.5 = 0.875, and the eighth
// reaches 1.0, where Idle is back without a blend.
TEST_F(AnimatorTest, ExitTimeLeavesANonLoopingStateWhenItEnds) {
    Step(1);
    anim->SetTrigger("Kick");
    Step(1);  // the 0.2 s cross-fade into Kick starts
    Step(5);  // Kick at 5/16 s of its 0.5 s
    EXPECT_FALSE(anim->IsInTransition(0));
    engine::AnimatorStateInfo kick = anim->GetCurrentStateInfo(0);
    EXPECT_TRUE(kick.IsName("Kick"));
    EXPECT_FALSE(kick.loop);
    EXPECT_FLOAT_EQ(kick.length, 0.5f);
    EXPECT_FLOAT_EQ(kick.normalizedTime, 0.625f);
    Step(2);  // 0.875: not yet
    EXPECT_EQ(Current(), "Kick");
    Step(1);  // 1.0: the exit time
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorTest, OnlyTheAuthoredInterruptionSourceCutsACrossFadeShort) {
    Step(1);
    anim->SetTrigger("Kick");  // Idle -> Kick lets Idle's own transitions interrupt it
    Step(1);
    ASSERT_TRUE(anim->IsInTransition(0));
    anim->SetBool("Crouch", true);
    Step(1);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(Current(), "Crouch");
    // Kick was entered as soon as the fade began, so it also gets its exit although it never
    // became the current state. No update lies between, since the cut came on the very next frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"kick:enter:Kick", "kick:exit"}));

    anim->SetBool("Crouch", false);
    Step(1);
    anim->CrossFadeInFixedTime("Pose", 1.0f);  // from code: nothing interrupts it...
    Step(1);
    anim->SetBool("Crouch", true);
    // Crouch would normally take over from Idle within one frame; here two pass and the fade goes
    // on.
    Step(2);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextStateInfo(0).name(), "Pose");
    anim->SetTrigger("Hit");  // ...but any-state transitions
    Step(1);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(Current(), "Hit");
}

TEST_F(AnimatorTest, CrossFadeBlendsPosesHalfwayAndLayersBlendByWeight) {
    Step(1);
    EXPECT_NEAR(XAngle(Bone("Hip/Knee")), 0, 1e-3);
    // The upper layer's override at weight 0.5 over a foot the base layer leaves alone.
    EXPECT_NEAR(XAngle(Bone("Hip/Knee/Foot")), 20, 1e-3);

    anim->CrossFadeInFixedTime("Pose", 1.0f);
    EXPECT_EQ(Current(), "Idle");  // takes effect on the next update
    // Eight frames are half of the 1 s fade, the applying frame included, so the knee stands
    // halfway between 0 and 90.
    Step(8);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextStateInfo(0).name(), "Pose");
    EXPECT_NEAR(XAngle(Bone("Hip/Knee")), 45, 1e-2);
    Step(8);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(Current(), "Pose");
    EXPECT_NEAR(XAngle(Bone("Hip/Knee")), 90, 1e-2);

    // The layer's own angle is 40 degrees: weight 0.5 gave 20 above, and weight 1 gives all of it.
    anim->SetLayerWeight(1, 1);
    Step(1);
    EXPECT_NEAR(XAngle(Bone("Hip/Knee/Foot")), 40, 1e-3);
}

TEST_F(AnimatorTest, EventsFireOncePerLoopAtTheirTimesAlsoAcrossTheWrap) {
    EXPECT_TRUE(host->Logged("\"NoSuchMethod\""));  // warned at load, harmless at run time
    anim->Play("Swing", 0, 0);
    Step(1);  // applied: at 0, nothing crossed yet
    EXPECT_TRUE(g_log.empty());
    // Ten frames of 0.3 s over a 1 s clip make three loops and so nine events. In the wrapping
    // frame "2", near the end of the clip, must come before "1", which belongs to the next loop.
    Step(10, 0.3f);  // 0 -> 3.0; the 0.9 -> 1.2 frame crosses 0.95 and then 1.1
    EXPECT_EQ(g_log, (std::vector<std::string>{"1", "mid", "2", "1", "mid", "2", "1", "mid", "2"}));
    EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 3.0f, 1e-4);
}

TEST_F(AnimatorTest, StateBehavioursGetEnterUpdatesThenExit) {
    Step(1);
    anim->SetTrigger("Kick");
    Step(20);  // in, through and out of Kick
    ASSERT_GE(g_log.size(), 3u);
    EXPECT_EQ(g_log.front(), "kick:enter:Kick");  // with its authored field
    EXPECT_EQ(g_log.back(), "kick:exit");
    int updates = 0;
    for (size_t i = 1; i + 1 < g_log.size(); ++i) {
        EXPECT_EQ(g_log[i], "kick:update");
        ++updates;
    }
    EXPECT_EQ(updates, 7);  // frames 2 to 8: after the entering frame, before the leaving one
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectAlongItsFacing) {
    leg->transform()->SetEulerAngles({0, 90, 0});
    anim->SetApplyRootMotion(true);
    anim->SetFloat("Speed", 1);
    Step(1);  // into Walk
    ASSERT_EQ(Current(), "Walk");
    Step(16);  // one cycle: 2 units forward, which faces +x
    engine::Vector3 p = leg->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-3);
    EXPECT_NEAR(p.z, 0, 1e-3);

    // At double speed eight frames play a whole cycle, adding 2 units to x and 1 to the normalised
    // time.
    anim->SetFloat("RunSpeed", 2);  // the state's speed parameter
    Step(8);
    EXPECT_NEAR(leg->transform()->position().x, 4, 1e-3);
    EXPECT_NEAR(anim->GetCurrentStateInfo(0).normalizedTime, 2.0f, 1e-4);
}

// The object ends turned by 90 degrees, yet 1 unit along the forward axis it started with. Forward
// steps taken along the changing facing would have bent the path towards x.
TEST_F(AnimatorTest, RootMotionTurnsAndFollowsTheCurveInTheStartFrame) {
    anim->SetApplyRootMotion(true);
    anim->Play("Turn", 0, 0);
    Step(1);
    Step(20);  // past the end of a clip that does not loop: it holds
    engine::Vector3 p = leg->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.z, 1, 1e-3);
    EXPECT_NEAR(leg->transform()->eulerAngles().y, 90, 1e-2);
}

// Walking without root motion leaves the object in place. With a handler set, the animator hands
// over the step and does not apply it: half a cycle of the 2-unit walk adds up to 1 in handed,
// while the position stays at 0.
TEST_F(AnimatorTest, RootMotionIsDroppedWhenOffAndHandedToAMoveHandler) {
    anim->SetFloat("Speed", 1);
    Step(9);
    EXPECT_NEAR(leg->transform()->position().z, 0, 1e-6);

    float handed = 0;
    anim->SetMoveHandler([&](Animator& a) { handed += a.deltaPosition().z; });
    anim->SetApplyRootMotion(true);
    Step(8);
    EXPECT_NEAR(handed, 1.0f, 1e-3);
    EXPECT_NEAR(leg->transform()->position().z, 0, 1e-6);
}

TEST_F(AnimatorTest, StateInfoNamesLoopFlagAndNormalisedTime) {
    Step(1);
    engine::AnimatorStateInfo idle = anim->GetCurrentStateInfo(0);
    EXPECT_TRUE(idle.IsName("Idle"));
    EXPECT_TRUE(idle.IsName("Base Layer.Idle"));
    EXPECT_TRUE(idle.IsTag("Ground"));
    EXPECT_EQ(idle.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_EQ(idle.fullPathHash, Animator::StringToHash("Base Layer.Idle"));

    anim->Play("Swing");
    Step(1);
    // Six frames of 0.25 s make 1.5 loops. normalizedTime keeps the whole loops, while the pose
    // follows the fraction, 0.5.
    Step(6, 0.25f);
    engine::AnimatorStateInfo swing = anim->GetCurrentStateInfo(0);
    EXPECT_TRUE(swing.IsName("Swing"));
    EXPECT_FALSE(swing.IsName("Idle"));
    EXPECT_TRUE(swing.loop);
    EXPECT_FLOAT_EQ(swing.length, 1.0f);
    EXPECT_FLOAT_EQ(swing.normalizedTime, 1.5f);
    EXPECT_NEAR(XAngle(Bone("Hip")), 60, 1e-3);  // the clip's middle key

    anim->Play("Swing", 0, 0.25f);  // play at a normalised time
    Step(1);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.25f);
    // A quarter of the clip is halfway to the middle key, so 60 / 2 = 30.
    EXPECT_NEAR(XAngle(Bone("Hip")), 30, 1e-3);

    EXPECT_TRUE(anim->HasState(0, "Swing"));
    EXPECT_TRUE(anim->HasState(1, "FootUp"));
    EXPECT_FALSE(anim->HasState(0, "FootUp"));
    EXPECT_EQ(anim->layerCount(), 2);
    EXPECT_EQ(anim->GetLayerIndex("Foot"), 1);
}

// Four frames of 0.25 s at speed 0.5 advance the 1 s clip by 0.5. While disabled, or at time scale
// 0, the clock stands still. Unscaled mode ignores the zero scale but still applies the animator's
// own speed: 2 * 0.25 * 0.5 adds 0.25.
TEST_F(AnimatorTest, SpeedDisabledAndUnscaledAnimators) {
    anim->Play("Swing", 0, 0);
    Step(1);
    anim->SetSpeed(0.5f);
    Step(4, 0.25f);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.5f);

    anim->SetEnabled(false);
    Step(4, 0.25f);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.5f);
    anim->SetEnabled(true);

    engine::Time::SetTimeScale(0);
    Step(2, 0.25f);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.5f);
    anim->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    Step(2, 0.25f);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.75f);
    // This fixture's TearDown does not set the time scale back, so the test does.
    engine::Time::SetTimeScale(1);
}

// No frame is stepped: the damping happens inside the call, with the last argument as the elapsed
// time. A hundred calls of 0.02 s are 2 s, twenty times the 0.1 s damping time, so the value has
// settled.
TEST_F(AnimatorTest, DampedFloatApproachesItsTarget) {
    anim->SetFloat("Speed", 1, 0.1f, 0.02f);
    float first = anim->GetFloat("Speed");
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 1);
    for (int i = 0; i < 100; ++i) anim->SetFloat("Speed", 1, 0.1f, 0.02f);
    EXPECT_NEAR(anim->GetFloat("Speed"), 1, 1e-3);
    anim->SetFloat("Speed", 0, 0.1f, 0);  // no time passed: no change
    EXPECT_NEAR(anim->GetFloat("Speed"), 1, 1e-3);
}

// The lookup goes by a body-part name from the rig's data, which can differ from the object's own
// name: LeftFoot finds Foot.
TEST_F(AnimatorTest, NamedBonesResolveByPath) {
    ASSERT_NE(anim->GetBoneTransform("LeftFoot"), nullptr);
    EXPECT_EQ(anim->GetBoneTransform("LeftFoot")->owner()->name(), "Foot");
    EXPECT_EQ(anim->GetBoneTransform("Hips"), Bone("Hip"));
    EXPECT_EQ(anim->GetBoneTransform("Head"), nullptr);  // authored path names nothing
    EXPECT_EQ(anim->GetBoneTransform("Tail"), nullptr);  // not authored
}

// Two writes and a read of "Nope" give one warning, and the read returns 0. The bool written to
// the float Speed must not count as 1, which would pass the threshold and lead to Walk.
TEST_F(AnimatorTest, UnknownNamesWarnOnceAndChangeNothing) {
    Step(1);
    anim->SetFloat("Nope", 1);
    anim->SetFloat("Nope", 2);
    anim->SetBool("Speed", true);  // wrong type
    anim->Play("Nowhere");
    EXPECT_EQ(anim->GetFloat("Nope"), 0);
    Step(1);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(host->CountLogged("\"Nope\""), 1);
    EXPECT_TRUE(host->Logged("\"Nowhere\""));
}

// Of the five transitions the first survives; the others name a missing state, an unknown
// parameter or a mode that does not fit a float, or have neither condition nor exit time.
// Parameter X is dropped for its type. T stays a valid target although its behaviour is left out.
TEST(AnimatorController, DataErrorsSkipTheFaultyItemAndKeepTheRest) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto c = engine::AnimatorController::FromJson(engine::Json::parse(R"({
        "parameters": [{"name": "A", "type": "bool"}, {"name": "F", "type": "float"}, {"name": "X", "type": "vector"}],
        "layers": [{"states": [
            {"name": "S", "transitions": [
                {"to": "T", "conditions": [{"parameter": "A"}]},
                {"to": "Missing", "conditions": [{"parameter": "A"}]},
                {"to": "T", "conditions": [{"parameter": "Unknown"}]},
                {"to": "T", "conditions": [{"parameter": "F", "mode": "if"}]},
                {"to": "T"}]},
            {"name": "T", "behaviours": [{"type": "NoSuchBehaviour"}]}]}]})"),
                                                  "inline.json");
    ASSERT_EQ(c->parameters.size(), 2u);
    ASSERT_EQ(c->layers.size(), 1u);
    ASSERT_EQ(c->layers[0].states.size(), 2u);
    EXPECT_EQ(c->layers[0].states[0].transitions.size(), 1u);
    EXPECT_TRUE(c->layers[0].states[1].behaviours.empty());
    EXPECT_TRUE(t.Logged("\"Missing\""));
    EXPECT_TRUE(t.Logged("\"Unknown\""));
    EXPECT_TRUE(t.Logged("needs conditions or an exit time"));
    EXPECT_TRUE(t.Logged("\"NoSuchBehaviour\""));
}

}  // namespace
