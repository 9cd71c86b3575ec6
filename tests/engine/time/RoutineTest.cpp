/*
 * Starts coroutines and delayed calls on a component, steps the engine frame by frame, and checks
 * when they resumed. The coroutines push strings into the component's own list, so the list's
 * order shows the order of resumption. StartEmpty has to succeed before objects are created, and
 * StartRoutine runs a body up to its first wait before it returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace {

struct Runner : engine::Component {
    std::vector<std::string> marks;
    engine::Routine Scaled() {
        co_await engine::WaitForSeconds{0.1f};
        marks.push_back("scaled");
    }
    engine::Routine Real() {
        co_await engine::WaitForSecondsRealtime{0.1f};
        marks.push_back("real");
    }
    engine::Routine Frames() {
        marks.push_back("frame0");
        co_await engine::NextFrame{};
        marks.push_back("frame1");
        co_await engine::WaitForEndOfFrame{};
        marks.push_back("end");
    }
    engine::Routine Inner() {
        co_await engine::NextFrame{};
        marks.push_back("inner");
    }
    engine::Routine Outer() {
        co_await Inner();
        marks.push_back("outer");
    }
    engine::Routine Forever() {
        for (;;) {
            co_await engine::NextFrame{};
            marks.push_back("tick");
        }
    }
};

TEST(Routines, RealWaitsResumeWhileTimeIsStoppedScaledOnesDoNot) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* r = engine::SceneObject::Create("R")->AddComponent<Runner>();
    engine::Time::SetTimeScale(0);
    r->StartRoutine(r->Scaled());
    r->StartRoutine(r->Real());
    t.Step(12);  // 0.2 s of real time
    EXPECT_EQ(r->marks, (std::vector<std::string>{"real"}));
    engine::Time::SetTimeScale(1);
    // Three frames are about 0.05 s of game time, short of the 0.1 s wait. The real time that
    // passed while stopped must not count towards it.
    t.Step(3);
    EXPECT_EQ(r->marks, (std::vector<std::string>{"real"}));
    // Eight frames since the scale went back to 1 make about 0.13 s, so the scaled wait is over.
    t.Step(5);
    EXPECT_EQ(r->marks, (std::vector<std::string>{"real", "scaled"}));
}

TEST(Routines, RunAtOnceThenResumeInTheirPhase) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* r = engine::SceneObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->Frames());
    EXPECT_EQ(r->marks, (std::vector<std::string>{"frame0"}));
    // One step resumes both waits: the next-frame wait first, then the end-of-frame wait begun in
    // that same frame.
    t.Step();
    EXPECT_EQ(r->marks, (std::vector<std::string>{"frame0", "frame1", "end"}));
}

TEST(Routines, AwaitingARoutineWaitsForItsEnd) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* r = engine::SceneObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->Outer());
    EXPECT_TRUE(r->marks.empty());
    // The outer routine continues in the same frame in which the inner one ends, with no extra
    // frame between them.
    t.Step();
    EXPECT_EQ(r->marks, (std::vector<std::string>{"inner", "outer"}));
}

TEST(Routines, StopWhenTheirObjectIsDeactivatedOrDestroyed) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* o = engine::SceneObject::Create("R");
    auto* r = o->AddComponent<Runner>();
    r->StartRoutine(r->Forever());
    t.Step(2);
    EXPECT_EQ(r->marks.size(), 2u);
    o->SetActive(false);
    o->SetActive(true);
    t.Step(2);
    EXPECT_EQ(r->marks.size(), 2u);  // not restarted by activation
    r->StartRoutine(r->Forever());
    engine::Destroy(o);
    t.Step(2);
    EXPECT_EQ(t.host().world().routines().RunningCount(), 0u);
}

TEST(Routines, DelayedCallsUseGameTimeAndDieWithTheirComponent) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* o = engine::SceneObject::Create("R");
    auto* r = o->AddComponent<Runner>();
    int calls = 0;
    r->CallDelayed(0.05f, [&] { ++calls; });
    // Two frames are about 0.033 s and four about 0.067 s, so the checks fall on either side of
    // the 0.05 s delay.
    t.Step(2);
    EXPECT_EQ(calls, 0);
    t.Step(2);
    EXPECT_EQ(calls, 1);
    r->CallDelayed(0.05f, [&] { ++calls; });
    engine::Destroy(o);
    t.Step(6);
    EXPECT_EQ(calls, 1);
}

}  // namespace
