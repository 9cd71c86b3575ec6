/*
 * Runs single tweens in fixed frames and checks their values, callbacks and handles. A small probe
 * supplies the getter and setter and counts the calls, which shows when a tween reads its start
 * and whether it still writes after it should have ended. Later tests tween transforms and cover
 * destroyed targets, punch, shake, rotation and callbacks that change tweens. Frame lengths are
 * picked so that the checks land on easy fractions of a tween's duration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

// A float the tests tween, counting how often the tween touches it.
struct Probe {
    float value = 0;
    int reads = 0, writes = 0;
    // The callbacks capture this, so the probe must not move or go away while its tween is active.
    Tween To(float end, float duration) {
        return Tweens::To([this] { ++reads; return value; }, [this](float v) { ++writes; value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.StartEmpty()); }
    // Frames of `delta` seconds (real time; scaled time follows the time scale).
    void Run(int frames, float delta) { t.Step(frames, delta); }
    TestHost t;
};

TEST_F(TweenTest, ValueTweenReachesItsEndCompletesOnceAndItsHandleStaysSafe) {
    Probe p;
    int completed = 0, updates = 0;
    Tween tw = p.To(2, 0.5f).OnComplete([&] { ++completed; }).OnUpdate([&] { ++updates; });
    EXPECT_TRUE(tw.IsPlaying());
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 1);
    // The first of these frames reaches 0.5 s and completes the tween. The second must change
    // nothing, which is why two updates are counted over three frames.
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(p.reads, 1);  // the start value is read once
    EXPECT_FALSE(tw.IsActive());

    // The old handle answers as dead and never reaches the tween that reuses its slot.
    Probe q;
    Tween next = q.To(1, 1);
    tw.Kill();
    tw.Pause();
    EXPECT_TRUE(next.IsPlaying());
    EXPECT_FALSE(tw == next);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, UnscaledTweensAdvanceAtTimeScaleZeroAndScaledOnesDoNot) {
    Probe scaled, real;
    scaled.To(1, 0.5f);
    real.To(1, 0.5f).SetUpdate(true);
    engine::Time::SetTimeScale(0);
    Run(30, 1.0f / 60);
    EXPECT_FLOAT_EQ(scaled.value, 0);
    EXPECT_FLOAT_EQ(real.value, 1);
    engine::Time::SetTimeScale(0.5f);
    // Half a second of real time at scale 0.5 is 0.25 s of game time, half of the 0.5 s tween.
    Run(30, 1.0f / 60);
    EXPECT_NEAR(scaled.value, 0.5f, 1e-4f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrementalWithStepCallbacks) {
    struct Row {
        LoopType type;
        float atQuarterPastFirst;  // 1.25 s into two loops of 1 s from 0 to 1
        float atEnd;
    };
    // At 1.25 s the second loop is a quarter done. Restart gives 0.25 again, Yoyo runs back to 1 -
    // 0.25 = 0.75, and Incremental builds on the first loop's end for 1 + 0.25 = 1.25.
    const Row rows[] = {{LoopType::Restart, 0.25f, 1}, {LoopType::Yoyo, 0.75f, 0}, {LoopType::Incremental, 1.25f, 2}};
    for (const auto& r : rows) {
        Probe p;
        int steps = 0, completed = 0;
        Tween tw = p.To(1, 1).SetLoops(2, r.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completed; });
        Run(5, 0.25f);
        EXPECT_NEAR(p.value, r.atQuarterPastFirst, 1e-5f) << static_cast<int>(r.type);
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(tw.CompletedLoops(), 1);
        Run(3, 0.25f);
        EXPECT_NEAR(p.value, r.atEnd, 1e-5f) << static_cast<int>(r.type);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(tw.IsActive());
    }
    // Forever: never completes, counts every loop.
    Probe p;
    int steps = 0;
    Tween forever = p.To(1, 0.5f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    // 20 frames of 0.25 s make 5 s, which is ten loops of 0.5 s.
    Run(20, 0.25f);
    EXPECT_TRUE(forever.IsPlaying());
    EXPECT_EQ(steps, 10);
    forever.Complete();  // ignored for an endless tween
    EXPECT_TRUE(forever.IsPlaying());

    // A loop far shorter than a frame does not stall the frame.
    Probe tiny;
    int tinySteps = 0;
    // A 0.25 s frame holds about 2.5 million of these loops. Running a callback for each would
    // stall it, so the test accepts at most 1000.
    tiny.To(1, 1e-7f).SetLoops(-1).OnStepComplete([&] { ++tinySteps; });
    Run(1, 0.25f);
    EXPECT_GT(tinySteps, 0);
    EXPECT_LE(tinySteps, 1000);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    Probe a, b;
    int doneA = 0, doneB = 0;
    Tween ta = a.To(1, 1).OnComplete([&] { ++doneA; });
    Tween tb = b.To(1, 1).OnComplete([&] { ++doneB; });
    Run(1, 0.25f);
    // A plain kill freezes the value where it stands and skips the completion callback, while
    // Kill(true) first moves to the end value and runs it.
    ta.Kill();
    tb.Kill(true);
    EXPECT_FLOAT_EQ(a.value, 0.25f);
    EXPECT_FLOAT_EQ(b.value, 1);
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(doneB, 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsActive());
    // These frames would carry a live tween to its end, so they show that neither value nor
    // callback count changes after a kill.
    Run(4, 0.25f);
    EXPECT_FLOAT_EQ(a.value, 0.25f);
    EXPECT_EQ(doneB, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayPauseRestartGotoAndRelative) {
    Probe p;
    Tween tw = p.To(1, 1).SetDelay(0.5f).SetRelative().SetAutoKill(false);
    Run(1, 0.25f);
    EXPECT_EQ(p.reads, 0);  // not started during its delay
    p.value = 10;           // so the start value is read when the delay ends
    // The first frame here uses up the 0.5 s delay and the second moves 0.25 s into the tween.
    // Being relative, it goes from 10 to 10 + 1 = 11.
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 10.25f);
    tw.Pause();
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 10.25f);
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_TRUE(tw.IsActive());
    tw.Play();
    Run(3, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 11);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_TRUE(tw.IsActive());  // kept for Restart

    // The position counts from the end of the delay, so 0.5 is the middle of the move. The seek
    // also leaves the tween paused.
    tw.Goto(0.5f);
    EXPECT_FLOAT_EQ(p.value, 10.5f);
    EXPECT_FALSE(tw.IsPlaying());
    // Restart returns to the stored start value of 10 instead of reading the current 10.5, and
    // sets the paused tween playing again.
    tw.Restart();
    EXPECT_FLOAT_EQ(p.value, 10);
    Run(2, 0.25f);  // the delay again
    EXPECT_FLOAT_EQ(p.value, 10);
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 10.25f);
}

TEST_F(TweenTest, FromStartsAtTheGivenValueAtOnce) {
    Probe p;
    p.value = 5;
    // From swaps the ends: the given 1 becomes the start and is written at once, and the current 5
    // becomes the target. Halfway between them is 3.
    p.To(1, 1).From();
    EXPECT_FLOAT_EQ(p.value, 1);
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 3);
}

TEST_F(TweenTest, KillingATargetsObjectKillsItsTweensBeforeTheyTouchIt) {
    auto* obj = engine::SceneObject::Create("Mover");
    auto* other = engine::SceneObject::Create("Other");
    int completed = 0;
    Tween move = engine::DoMove(obj->transform(), {10, 0, 0}, 1).OnComplete([&] { ++completed; });
    Probe linked;
    Tween link = linked.To(1, 1).SetLink(obj);
    Tween kept = engine::DoScale(other->transform(), 2, 1);
    Run(1, 0.25f);
    EXPECT_GT(obj->transform()->position().x, 0);
    EXPECT_TRUE(Tweens::IsTweening(obj->transform()));
    // The count is taken before the destroy so that later writes by the linked tween can be told
    // apart from earlier ones.
    const int writes = linked.writes;

    engine::Destroy(obj);  // gone at the end of this frame
    Run(1, 0.25f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(link.IsActive());
    Run(4, 0.25f);
    EXPECT_EQ(linked.writes, writes + 1);  // the frame the object still lived, then never again
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(kept.IsActive());  // it ran to its end untouched
    EXPECT_EQ(other->transform()->localScale(), (Vector3{2, 2, 2}));

    // Killing by object reaches the tweens of its transform.
    Tween scale = engine::DoScale(other->transform(), 3, 1);
    Tween punch = engine::DoPunchScale(other->transform(), {1, 1, 1}, 1);
    // The count is 2 because the earlier scale tween on this transform has already finished.
    EXPECT_EQ(Tweens::Kill(other), 2);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(punch.IsActive());
    // A null target gives an invalid handle instead of a tween.
    EXPECT_FALSE(engine::DoMove(nullptr, {}, 1).Valid());
}

TEST_F(TweenTest, PunchGoesOutAndBackAndShakeEndsWhereItBegan) {
    auto* obj = engine::SceneObject::Create("Mark");
    engine::Transform* tr = obj->transform();
    bool reset = false;
    // With a single swing and no elasticity, the punch peaks at half its duration, at 1 + 0.7 =
    // 1.7, and is back at 1 when it completes.
    engine::DoPunchScale(tr, {0.7f, 0.7f, 0.7f}, 0.1f, 1, 0).OnComplete([&] { reset = true; });
    Run(1, 0.05f);
    EXPECT_NEAR(tr->localScale().x, 1.7f, 1e-5f);
    Run(1, 0.05f);
    EXPECT_NEAR(tr->localScale().x, 1, 1e-5f);
    EXPECT_TRUE(reset);

    // Vibrato 3 with full elasticity swings past the start on the way back.
    float lowest = 1;
    engine::DoPunchScale(tr, {1, 1, 1}, 0.4f, 3, 1).OnUpdate([&] { lowest = std::min(lowest, tr->localScale().x); });
    Run(8, 0.05f);
    EXPECT_LT(lowest, 1);
    EXPECT_NEAR(tr->localScale().x, 1, 1e-5f);

    tr->SetLocalPosition({1, 2, 3});
    float farthest = 0;
    engine::DoShakePosition(tr, 0.5f, 0.3f).OnUpdate([&] {
        farthest = std::max(farthest, (tr->localPosition() - Vector3{1, 2, 3}).Magnitude());
    });
    Run(10, 0.05f);
    EXPECT_GT(farthest, 0);
    // Each axis may be off by up to 0.3, so the offset's length can reach 0.3 times the square
    // root of 3, about 0.52. The last term leaves room for rounding.
    EXPECT_LE(farthest, 0.3f * 1.7321f + 1e-4f);
    EXPECT_NEAR((tr->localPosition() - Vector3{1, 2, 3}).Magnitude(), 0, 1e-5f);
}

TEST_F(TweenTest, RotateTakesTheShortWayRound) {
    auto* obj = engine::SceneObject::Create("Turner");
    engine::Transform* tr = obj->transform();
    tr->SetEulerAngles({0, 350, 0});
    // From 350 to 10 degrees the short way is 20 degrees through 0, not 340 back.
    engine::DoRotate(tr, {0, 10, 0}, 1).SetEase(Ease::Linear);
    Run(2, 0.25f);
    float yaw = tr->eulerAngles().y;
    // Halfway is 0 degrees, which rounding may report as just under 360, so both sides are
    // accepted.
    EXPECT_TRUE(yaw < 0.01f || yaw > 359.99f) << yaw;
    Run(2, 0.25f);
    EXPECT_NEAR(tr->eulerAngles().y, 10, 1e-3f);

    engine::DoLocalRotateQuaternion(tr, engine::Quaternion::Euler(0, 90, 0), 1).SetEase(Ease::Linear);
    Run(4, 0.25f);
    EXPECT_NEAR(tr->localEulerAngles().y, 90, 1e-3f);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenAndStartNewOnes) {
    Probe p, q;
    Tween first;
    Tween second;
    // Both handles are declared beforehand because the callback uses them by reference. Killing
    // with completion from inside the completion callback must not run that callback again.
    first = p.To(1, 0.25f).OnComplete([&] {
        first.Kill(true);
        second = q.To(1, 0.25f);
    });
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 1);
    EXPECT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(q.value, 0);  // made during the pass: runs from the next frame
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(q.value, 1);
}

}  // namespace
