/*
 * Builds sequences from tweens, intervals and callbacks, runs them in fixed frames, and checks
 * values and callback order. Callbacks record their name with the number of the frame that ran
 * them, so one list shows both order and timing. Frames last 0.25 s by default, which floats hold
 * exactly, so events at quarter seconds land on a frame's end without rounding. Children have to
 * be added before the sequence first runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.StartEmpty()); }
    // The counter goes up before the step, so callbacks in the first frame are marked @1. Calling
    // t.Step directly would leave the marks behind.
    void Run(int frames, float delta = 0.25f) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            t.Step(1, delta);
        }
    }
    // The tween reads and writes the caller's float by reference, so the float must stay alive as
    // long as the tween can run.
    Tween Linear(float& value, float end, float duration) {
        return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Mark(const std::string& name) {
        return [this, name] { marks.push_back(name + "@" + std::to_string(frame)); };
    }
    TestHost t;
    int frame = 0;
    std::vector<std::string> marks;
};

TEST_F(SequenceTest, IntervalAndCallbacksFireInOrder) {
    float a = 0, b = 0;
    Sequence s = Tweens::CreateSequence();
    // The two tweens share 0 to 0.5 s, the interval fills 0.5 to 1 s and its callback sits at 1 s.
    // The inserted callback goes to 0.25 s and does not lengthen the sequence.
    s.AppendCallback(Mark("start"))
        .Append(Linear(a, 1, 0.5f).OnComplete(Mark("a done")))
        .Join(Linear(b, 1, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback(Mark("after interval"))
        .InsertCallback(0.25f, Mark("inserted"));
    s.OnComplete(Mark("complete"));
    EXPECT_FLOAT_EQ(s.Duration(), 1);

    Run(1);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);  // joined: runs alongside
    Run(2);
    EXPECT_FLOAT_EQ(a, 1);     // holds through the interval
    EXPECT_EQ(marks, (std::vector<std::string>{"start@1", "inserted@1", "a done@2"}));
    Run(1);
    EXPECT_EQ(marks, (std::vector<std::string>{"start@1", "inserted@1", "a done@2", "after interval@4", "complete@4"}));
    EXPECT_FALSE(s.IsActive());
    Run(2);
    EXPECT_EQ(marks.size(), 5u);
}

TEST_F(SequenceTest, RestartLoopsRewindAndRunTheirCallbacksEveryLoop) {
    float v = 0;
    Sequence s = Tweens::CreateSequence();
    s.AppendCallback(Mark("top")).Append(Linear(v, 1, 0.5f)).AppendCallback(Mark("end"));
    s.SetLoops(2).OnStepComplete(Mark("step"));
    Run(1);
    EXPECT_FLOAT_EQ(v, 0.5f);
    Run(1);
    EXPECT_FLOAT_EQ(v, 0);  // the second loop begins at the same instant, from the start again
    Run(1);
    EXPECT_FLOAT_EQ(v, 0.5f);
    Run(1);
    EXPECT_FLOAT_EQ(v, 1);
    // Frame 2 ends the first loop, so it runs that loop's last callback, then the step callback,
    // then the first callback of the next loop.
    EXPECT_EQ(marks, (std::vector<std::string>{"top@1", "end@2", "step@2", "top@2", "end@4", "step@4"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardAndInsertPlacesAtATime) {
    float a = 0, b = 0;
    Sequence s = Tweens::CreateSequence();
    // One pass lasts 1 s, with b starting as a ends, so two passes take eight frames.
    s.Append(Linear(a, 1, 0.5f)).Insert(0.5f, Linear(b, 2, 0.5f)).SetLoops(2, LoopType::Yoyo);
    Run(3);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);  // 0.25 s into the tween inserted at 0.5
    Run(2);
    EXPECT_FLOAT_EQ(b, 1);  // the second loop runs back: 0.25 s before the end again
    Run(1);
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_FLOAT_EQ(a, 1);
    // At 1.75 s the backward pass stands at 0.25 s, halfway through a.
    Run(1);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Run(1);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ANestedSequenceRunsOnItsParentsTimeline) {
    float v = 0;
    Sequence inner = Tweens::CreateSequence();
    inner.Append(Linear(v, 1, 0.5f)).InsertCallback(0.25f, Mark("inner"));
    Sequence outer = Tweens::CreateSequence();
    // The inner sequence starts at 0.5 s, so its callback at 0.25 s is due at 0.75 s on the outer
    // one, in frame 3.
    outer.AppendInterval(0.5f).Append(inner).AppendCallback(Mark("outer"));
    EXPECT_FLOAT_EQ(outer.Duration(), 1);
    Run(2);
    EXPECT_FLOAT_EQ(v, 0);
    EXPECT_TRUE(marks.empty());
    Run(1);
    EXPECT_FLOAT_EQ(v, 0.5f);
    Run(1);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_EQ(marks, (std::vector<std::string>{"inner@3", "outer@4"}));
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, GotoSeeksWithoutCallbacksAndKillCompleteRunsThem) {
    float v = 0;
    Sequence s = Tweens::CreateSequence();
    s.Append(Linear(v, 1, 1)).InsertCallback(0.5f, Mark("half")).OnComplete(Mark("complete"));
    // The seek crosses the callback at 0.5 s without running it and leaves the sequence paused.
    s.Goto(0.75f);
    EXPECT_FLOAT_EQ(v, 0.75f);
    EXPECT_FALSE(s.IsPlaying());
    s.Goto(0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    s.Goto(1);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_TRUE(s.IsComplete());
    Run(2);
    EXPECT_TRUE(marks.empty());
    EXPECT_TRUE(s.IsActive());  // a seek to the end does not end it

    s.Goto(0);
    EXPECT_FLOAT_EQ(v, 0);
    s.Play();
    Run(1);
    // Killing with completion covers the rest of the timeline at once. Both marks say @3 because
    // no further frame has run.
    s.Kill(true);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_EQ(marks, (std::vector<std::string>{"half@3", "complete@3"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ChildrenAreRunByTheirSequenceOnly) {
    float v = 0;
    Tween child = Linear(v, 1, 1);
    Sequence s = Tweens::CreateSequence();
    s.Append(child);
    child.Pause();  // ignored: the sequence runs it
    child.Kill();
    EXPECT_TRUE(child.IsActive());
    Run(2);
    EXPECT_FLOAT_EQ(v, 0.5f);
    // Too late to add to a sequence that has run.
    float w = 0;
    Tween late = Linear(w, 1, 1);
    // The refused tween is not taken over: it goes on playing by itself and is the one still
    // active after the sequence is killed.
    s.Append(late);
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    EXPECT_TRUE(late.IsPlaying());
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(SequenceTest, ADeadChildTargetIsSkippedAndTheSequenceGoesOn) {
    auto* obj = engine::SceneObject::Create("Arm");
    float v = 0;
    Sequence s = Tweens::CreateSequence();
    s.Append(engine::DoMove(obj->transform(), {5, 0, 0}, 0.5f)).Join(Linear(v, 1, 0.5f)).OnComplete(Mark("complete"));
    Run(1);
    // The move loses its target halfway, but its place on the timeline remains, so the joined
    // tween and the completion callback still finish on time.
    engine::DestroyImmediate(obj);
    Run(1);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_EQ(marks, (std::vector<std::string>{"complete@2"}));

    // A sequence linked to an object dies with it, callbacks and all.
    auto* owner = engine::SceneObject::Create("Owner");
    Sequence linked = Tweens::CreateSequence();
    linked.AppendInterval(1).AppendCallback(Mark("linked")).SetLink(owner);
    Run(1);
    engine::Destroy(owner);
    // With the frame before, this makes the full 1 s, so the callback would have been due had the
    // link not ended the sequence.
    Run(3);
    EXPECT_FALSE(linked.IsActive());
    EXPECT_EQ(marks.size(), 1u);
}

}  // namespace
