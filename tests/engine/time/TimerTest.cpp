// One-shot timers: they fire once on scaled time, wait while the game is paused, can be
// cancelled, and fire after the object that started them is gone (the callback checks); real
// time ones run on through a pause, and owned ones are dropped with their owner.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/time/Timer.h"

namespace {

TEST(Timer, FiresOnceOnScaledTimeAndCanBeCancelled) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    int fired = 0, cancelled = 0;
    const double start = engine::Time::time();
    double firedAt = 0;
    engine::Timer::After(0.5f, [&] {
        ++fired;
        firedAt = engine::Time::time();
    });
    engine::TimerHandle h = engine::Timer::After(0.2f, [&] { ++cancelled; });
    engine::Timer::Cancel(h);
    t.Step(10);
    engine::Time::SetTimeScale(0);
    t.Step(60);  // paused: no game time passes
    EXPECT_EQ(fired, 0);
    engine::Time::SetTimeScale(1);
    t.Step(60);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_GE(firedAt - start, 0.5);
    EXPECT_LT(firedAt - start, 0.55);
    EXPECT_EQ(engine::Timer::PendingCount(), 0u);
}

TEST(Timer, FiresAfterItsStarterIsDestroyedAndTheCallbackSeesItGone) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    engine::SceneObject* o = engine::SceneObject::Create("Starter");
    engine::Ref<engine::SceneObject> handle(o);
    bool ran = false, sawIt = true;
    engine::Timer::After(0.1f, [handle, &ran, &sawIt] {
        ran = true;
        sawIt = static_cast<bool>(handle);
    });
    engine::Destroy(o);
    t.Step(20);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(sawIt);
}

TEST(Timer, RealTimeRunsThroughAPauseAndAnOwnedTimerDiesWithItsOwner) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    engine::SceneObject* kept = engine::SceneObject::Create("Kept");
    engine::SceneObject* gone = engine::SceneObject::Create("Gone");
    int real = 0, scaled = 0, keptFired = 0, goneFired = 0;
    engine::Timer::After(
        0.2f, [&] { ++real; }, true);
    engine::Timer::After(
        0.2f, [&] { ++scaled; }, false);
    engine::Timer::After(
        kept, 0.2f, [&] { ++keptFired; }, true);
    engine::Timer::After(
        gone, 0.2f, [&] { ++goneFired; }, true);
    engine::Destroy(gone);
    engine::Time::SetTimeScale(0);
    t.Step(30);
    EXPECT_EQ(real, 1) << "real time passes while paused";
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(keptFired, 1);
    EXPECT_EQ(goneFired, 0) << "its owner was destroyed first";
    engine::Time::SetTimeScale(1);
    t.Step(30);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(engine::Timer::PendingCount(), 0u);
}

}  // namespace
